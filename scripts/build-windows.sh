#!/usr/bin/env bash
# Builds the Windows programs, 32-bit into build/win32 and 64-bit into
# build/win64, with Debian's MinGW-w64 cross compilers. The build-time
# tools (asset converters, font extractor, graphics drawing, packer) run on
# this machine: they come from the native build in build/release, which is
# made or brought up to date first.
#
#   bash scripts/build-windows.sh
#
# The programs land in build/win32/bin and build/win64/bin
# (selvarinth-headless.exe beside SLVR52_F.EXP), the test programs in
# build/win*/tests, the benchmarks in build/win*/bench.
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
