#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a tested tree: installs the
# packages, then builds and runs the whole suite twice, once plain and once
# under AddressSanitizer and UndefinedBehaviorSanitizer, with warnings as
# errors both times; runs the fuzz targets; builds the web module and its
# test programs with Emscripten and runs them under node, and the page in
# headless Chromium against the native runner; and cross-builds
# both Windows architectures and runs their suites under Wine, then the
# Windows installer and the 32-bit Windows program end to end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=${SELVARINTH_JOBS:-$(nproc)}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVARINTH_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
# The Debian package: made, checked, unpacked and run as an installed copy.
bash scripts/package_test.sh build/release

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSELVARINTH_WERROR=ON -DSELVARINTH_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The fuzz targets under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, built with clang in a tree of their own, each
# from the seeds fuzz_seeds writes, sharing 60 seconds: the stored-data
# readers, the NVRAM file, the headless runner's input script.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSELVARINTH_WERROR=ON -DSELVARINTH_BENCH=OFF -DSELVARINTH_FUZZ=ON
cmake --build build/fuzz -j "$jobs" --target fuzz_data fuzz_nvram fuzz_input_script fuzz_seeds
rm -rf build/fuzz/seeds build/fuzz/corpus
build/fuzz/fuzz/fuzz_seeds build/fuzz/seeds
# -max_len: the data seeds that reach the code tree's rebuild are tens of KB
# (fuzz_seeds refuses one over 65536); an NVRAM file longer than its 2048
# bytes; a script line longer than its 4096.
fuzz() {
  local target=$1 max_len=$2
  shift 2
  mkdir -p "build/fuzz/corpus/$target"
  "build/fuzz/fuzz/fuzz_$target" -max_total_time=20 -timeout=10 -max_len="$max_len" \
    -artifact_prefix="build/fuzz/$target-" "$@" "build/fuzz/corpus/$target" "build/fuzz/seeds/$target"
}
fuzz data 65536
fuzz nvram 4096
fuzz input_script 16384 -dict=fuzz/input_script.dict

# The web build: the module a page loads and the test programs with
# Emscripten, run under node (the subsystems' suites, the page interface,
# and the scripted sessions against the native runner).
SELVARINTH_SETUP_DONE=1 SELVARINTH_JOBS="$jobs" bash scripts/build-web.sh --tests
ctest --test-dir build/wasm --output-on-failure -j "$jobs"

# The web page in headless Chromium against the native runner: the scripted
# sessions, the book-keeping over a reload, the language, touch, a game pad,
# a bad image, the sound. Skipped, with a line saying why, only where
# Chromium cannot start.
status=0
node tests/web/page_test.mjs build/web build/release/bin/selvarinth-headless docs/screens || status=$?
if [ "$status" = 77 ]; then
  echo "test.sh: the web page's test was skipped (the line above says why)"
elif [ "$status" != 0 ]; then
  exit "$status"
fi

# Windows: both architectures cross-built (never skipped), then each suite
# under Wine in a prefix of its build's own (build/win*/wine), made once.
# The Wine server of a prefix is ended when its run is over.
SELVARINTH_SETUP_DONE=1 SELVARINTH_JOBS="$jobs" bash scripts/build-windows.sh
windows_dirs=(build/win64)
if dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  windows_dirs=(build/win32 build/win64)
else
  echo "test.sh: wine32 is not installed: the 32-bit Windows suite is not run here (it is built)"
fi
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "test.sh: Wine is not installed: the Windows suites are not run here (the programs are built)"
else
  end_wine() {
    local dir
    for dir in "${windows_dirs[@]}"; do
      [ -d "$dir/wine" ] && WINEPREFIX="$PWD/$dir/wine" wineserver -k 2>/dev/null || true
    done
  }
  trap end_wine EXIT
  for dir in "${windows_dirs[@]}"; do
    "$dir/wine-run.sh" --init
    # A test that fails is run once more: Wine itself (its Unix process,
    # not the program) now and then dies of a segmentation fault as a
    # program ends, about once in a few thousand runs. A real failure
    # fails twice.
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --repeat until-pass:2
    WINEPREFIX="$PWD/$dir/wine" wineserver -k 2>/dev/null || true
  done
  # The Windows installer: installed, played and uninstalled silently
  # under Wine in a prefix of its own (without wine32 it is skipped).
  status=0
  bash tests/shell/windows_install_test.sh build/windows-package build/win32/wine-install || status=$?
  if [ "$status" = 77 ]; then
    echo "test.sh: the Windows installer's test was skipped (the line above says why)"
  elif [ "$status" != 0 ]; then
    exit "$status"
  fi
  # The 32-bit program a player starts, end to end under Wine, in a session
  # of its own (it stops its own Wine server; without wine32 it is skipped).
  status=0
  bash tests/shell/windows_play_test.sh build/win32 || status=$?
  if [ "$status" = 77 ]; then
    echo "test.sh: the Windows program's end-to-end test was skipped (the line above says why)"
  elif [ "$status" != 0 ]; then
    exit "$status"
  fi
fi
