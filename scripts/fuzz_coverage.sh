#!/usr/bin/env bash
# Coverage that the fuzz targets reach: runs each over its seeds and over
# the corpus a fuzzing run left in build/fuzz/corpus (scripts/test.sh), in a
# tree built for source coverage without optimisation, and prints llvm-cov's
# region, line and branch figures for each function of the files named
# (default: the LZHUF decoder).
#
# Usage: scripts/fuzz_coverage.sh [SOURCE...]
set -euo pipefail
cd "$(dirname "$0")/.."

tree=build/fuzz-coverage
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(src/data/lzhuf.cpp)

CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSELVARINTH_WERROR=ON \
  -DSELVARINTH_BENCH=OFF -DSELVARINTH_FUZZ=ON -DSELVARINTH_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$tree" -j 8 --target fuzz_data fuzz_nvram fuzz_input_script fuzz_seeds >/dev/null
rm -rf "$tree/seeds" "$tree/profiles"
mkdir -p "$tree/profiles"
# Its own runs of the readers are not the fuzz targets' coverage.
LLVM_PROFILE_FILE="$tree/seeds.profraw" "$tree/fuzz/fuzz_seeds" "$tree/seeds"

objects=()
for target in data nvram input_script; do
  inputs=("$tree/seeds/$target")
  [ -d "build/fuzz/corpus/$target" ] && inputs+=("build/fuzz/corpus/$target")
  LLVM_PROFILE_FILE="$tree/profiles/$target.profraw" \
    "$tree/fuzz/fuzz_$target" -runs=0 "${inputs[@]}" 2>"$tree/profiles/$target.log"
  objects+=(-object "$tree/fuzz/fuzz_$target")
done
llvm-profdata merge -sparse "$tree"/profiles/*.profraw -o "$tree/fuzz.profdata"
# The first object is named without -object.
llvm-cov report "${objects[@]:1}" -instr-profile="$tree/fuzz.profdata" -show-functions -Xdemangler=c++filt "${files[@]}"
