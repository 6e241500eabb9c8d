#!/usr/bin/env bash
# Installs what the build needs, builds the program, the headless runner
# and the demo game image, and starts the game full screen. Options go to
# the program: -k keyboard, -m mouse, -c (or none) asks, -w a window;
# --help lists them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --no-windows
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target selvarinth_program selvarinth-headless game_image
exec build/release/bin/selvarinth "$@"
