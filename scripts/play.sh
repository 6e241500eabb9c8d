#!/usr/bin/env bash
# Installs what the build needs, builds the program and the demo game image,
# and starts the game full screen. Options go to the program: -k keyboard,
# -m mouse, -c (or none) asks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --no-windows
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target selvarinth_program game_image
exec build/release/bin/selvarinth "$@"
