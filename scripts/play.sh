#!/usr/bin/env bash
# Builds the program and starts it on the demo game image.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)"
echo "The board core is built; the frame loop and the headless runner that play a game image are not there yet." >&2
