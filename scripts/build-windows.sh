#!/usr/bin/env bash
# Builds the Windows programs, 32-bit into build/win32 and 64-bit into
# build/win64, with Debian's MinGW-w64 cross compilers. The build-time
# tools (asset converters, font extractor, graphics drawing, packer) run on
# this machine: they come from the native build in build/release, which is
# made or brought up to date first.
#
#   bash scripts/build-windows.sh
#
# The programs land in build/win32/bin and build/win64/bin (selvarinth.exe
# and selvarinth-headless.exe beside SLVR52_F.EXP), the test programs in
# build/win*/tests, the benchmarks in build/win*/bench. The packages a
# Windows player gets are made from the 32-bit build:
# build/windows-package/selvarinth-VERSION-win32/ and its zip, and the
# installer build/windows-package/selvarinth-VERSION-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -n "${SELVARINTH_SETUP_DONE:-}" ] || bash scripts/setup.sh
jobs=${SELVARINTH_JOBS:-$(nproc)}

if [ ! -f build/release/CMakeCache.txt ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVARINTH_WERROR=ON
fi
cmake --build build/release -j "$jobs" --target host_tools

for target in win32:mingw-i686 win64:mingw-x86_64; do
  dir=build/${target%%:*}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/${target#*:}.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVARINTH_WERROR=ON -DSELVARINTH_HOST_BUILD="$PWD/build/release"
  cmake --build "$dir" -j "$jobs"
done

# The package: the 32-bit programs (they run on 32- and 64-bit Windows
# alike), the demo game image, README-Windows.txt and the licences, in one
# folder and its zip. The game itself is part of it: without
# selvarinth.exe there is no package.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
name=selvarinth-$version-win32
package=build/windows-package
rm -rf "$package/$name" "$package/$name.zip"
mkdir -p "$package/$name"
for file in selvarinth.exe selvarinth-headless.exe SLVR52_F.EXP; do
  [ -f "build/win32/bin/$file" ] || { echo "build-windows.sh: build/win32/bin/$file was not built" >&2; exit 1; }
  cp "build/win32/bin/$file" "$package/$name/"
done
for file in selvarinth.exe selvarinth-headless.exe; do
  # The build keeps the debugging information; a player's copy needs none.
  i686-w64-mingw32-strip --strip-debug "$package/$name/$file"
  i686-w64-mingw32-objdump -f "$package/$name/$file" | grep -q 'file format pei-i386' ||
    { echo "build-windows.sh: $file is not a 32-bit Windows program" >&2; exit 1; }
done
# The texts with Windows line ends, as the 32-bit build made them (not the
# installer's marker: the zip copy keeps its book-keeping beside the game).
for file in README-Windows.txt LICENSE.txt THIRD-PARTY.txt; do
  cp "build/win32/packaging/windows/$file" "$package/$name/"
done
(cd "$package" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "build-windows.sh: the Windows package is $package/$name.zip"

# The installer, made by CPack with NSIS from the same 32-bit build
# (packaging/windows).
setup=selvarinth-$version-setup.exe
rm -f "build/win32/$setup" "$package/$setup"
(cd build/win32 && cpack -G NSIS >cpack-nsis.log 2>&1) ||
  { cat build/win32/cpack-nsis.log >&2; echo "build-windows.sh: CPack could not make the installer" >&2; exit 1; }
mv "build/win32/$setup" "$package/$setup"
echo "build-windows.sh: the Windows installer is $package/$setup"
