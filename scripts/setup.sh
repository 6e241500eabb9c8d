#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks
# need. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev                # the headless backend writes PNG screenshots
  libz80ex-dev              # bench_cpu's side-by-side peer (benchmark only)
  pasmo                     # assembles the Z80 test programs
  unifont                   # glyphs of the program's fixed texts, taken at build time
  sdcc                      # compiles the demo game's ROM
  clang libclang-rt-14-dev  # libFuzzer targets
  llvm                      # llvm-profdata and llvm-cov for scripts/fuzz_coverage.sh
  libsdl2-dev xvfb xdotool openbox imagemagick x11-utils  # the SDL program and its test under a virtual X server
  libx11-dev                # the SDL program's X requests: a lost display, a second copy's activation
  desktop-file-utils        # checks the package's desktop entry
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
