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
# The Debian package: made, checked, unpacked and run as an installed copy.
bash scripts/package_test.sh build/release

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSELVARINTH_WERROR=ON -DSELVARINTH_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The stored-data readers on arbitrary bytes for 60 seconds under libFuzzer
# with AddressSanitizer and UndefinedBehaviorSanitizer, built with clang in
# a tree of their own, starting from seeds the packer writes.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSELVARINTH_WERROR=ON -DSELVARINTH_BENCH=OFF -DSELVARINTH_FUZZ=ON
cmake --build build/fuzz -j "$jobs" --target fuzz_data fuzz_data_seeds
rm -rf build/fuzz/seeds build/fuzz/corpus
mkdir -p build/fuzz/seeds build/fuzz/corpus
build/fuzz/fuzz/fuzz_data_seeds build/fuzz/seeds
build/fuzz/fuzz/fuzz_data -max_total_time=60 -timeout=10 -max_len=4096 \
  -artifact_prefix=build/fuzz/ build/fuzz/corpus build/fuzz/seeds
