#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks
# need: for Linux, and for the Windows cross builds and their tests under
# Wine. Safe to run again: apt-get skips what is already there.
#
#   bash scripts/setup.sh               everything
#   bash scripts/setup.sh --no-windows  only what the Linux build needs
#
# Wine is installed where it can be; where it cannot, this says so and the
# Windows suites are skipped by scripts/test.sh (the cross builds are not).
set -euo pipefail

windows=1
[ "${1:-}" = "--no-windows" ] && windows=0

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev                # the headless backend's PNG writer deflates with it, the tests' reader inflates
  libz80ex-dev              # bench_cpu's side-by-side peer (benchmark only)
  pasmo                     # assembles the Z80 test programs
  unifont                   # glyphs of the program's fixed texts, taken at build time
  sdcc                      # compiles the demo game's ROM
  clang libclang-rt-14-dev  # libFuzzer targets
  llvm                      # llvm-profdata and llvm-cov for scripts/fuzz_coverage.sh
  libsdl2-dev xvfb xdotool openbox imagemagick x11-utils  # the SDL program and its test under a virtual X server
  libx11-dev                # the SDL program's X requests: a lost display, a second copy's activation
  desktop-file-utils        # checks the package's desktop entry
  lintian appstream man-db  # check the Debian package, its AppStream data and its manual pages
  emscripten nodejs googletest  # the web build (scripts/build-web.sh), its tests under node
  chromium                  # the web build's page under test, driven headless (tests/web)
)
# npm for the web tests' driver; where it came inside another package of
# Node.js, that one stays.
command -v npm >/dev/null || packages+=(npm)
if [ "$windows" = 1 ]; then
  packages+=(
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix  # the Windows cross compilers (MinGW-w64, GCC 12)
    googletest                                           # GoogleTest's sources, compiled for Windows
    libz-mingw-w64-dev                                   # zlib for the Windows PNG writer and reader
    nsis                                                 # makensis: the Windows installer
    pulseaudio pulseaudio-utils                          # a null sink as DirectSound's device under Wine; parec
                                                         # records it in the Windows program's end-to-end test
  )
fi
wine_packages=(wine wine64 wine32:i386)  # runs the Windows test programs

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

missing=($(missing_of "${packages[@]}"))
missing_wine=()
if [ "$windows" = 1 ]; then
  missing_wine=($(missing_of "${wine_packages[@]}"))
  # wine32 is a 32-bit package: the i386 architecture must be known to dpkg.
  if [ ${#missing_wine[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
fi

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_wine[@]} -gt 0 ]; then
  $SUDO apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_wine[@]} -gt 0 ]; then
  if ! $SUDO apt-get install -y -q --no-install-recommends "${missing_wine[@]}"; then
    echo "setup.sh: Wine (${missing_wine[*]}) could not be installed; the Windows test suites will be skipped" >&2
  fi
fi

# The web tests' browser driver, at the version package-lock.json pins
# (the npm registry; it brings no browser: the tests use Debian's chromium).
# Installed again only when the version in node_modules is another; where
# it cannot be, the web page's test says so and is skipped.
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -f "$top/package-lock.json" ]; then
  want=$(node -p "require(process.argv[1]).packages['node_modules/playwright-core'].version" "$top/package-lock.json")
  have=$(node -p "require(process.argv[1]).version" "$top/node_modules/playwright-core/package.json" 2>/dev/null || true)
  if [ "$want" != "$have" ] && ! (cd "$top" && npm ci --no-audit --no-fund --loglevel=error); then
    echo "setup.sh: playwright-core $want could not be installed (npm ci); the web page's test will be skipped" >&2
  fi
fi
