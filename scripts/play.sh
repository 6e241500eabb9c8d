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
# Without a runtime folder (a root shell, su, a console login) the display
# and sound libraries each complain that XDG_RUNTIME_DIR is not set, beside
# the program's own messages: give the run a private one, made for this
# user alone, and only if it is exactly that (not a link, ours, mode 700).
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  runtime=${TMPDIR:-/tmp}/selvarinth-runtime-$(id -u)
  mkdir -m 700 "$runtime" 2>/dev/null || true
  if [ -d "$runtime" ] && [ ! -L "$runtime" ] && [ -O "$runtime" ] && [ "$(stat -c %a "$runtime")" = 700 ]; then
    export XDG_RUNTIME_DIR=$runtime
  fi
fi
exec build/release/bin/selvarinth "$@"
