#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a tested tree: installs the
# packages, then builds and runs the whole suite twice, once plain and once
# under AddressSanitizer and UndefinedBehaviorSanitizer, with warnings as
# errors both times.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVARINTH_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSELVARINTH_WERROR=ON -DSELVARINTH_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
