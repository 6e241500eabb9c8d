#!/usr/bin/env bash
# Builds the web version (scripts/build-web.sh) and serves build/web/ on
# this machine, at the address it prints; open that in a browser. Ctrl+C
# ends the server.
#
#   bash scripts/play-web.sh [PORT]     (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8080}
case "$port" in
  ''|*[!0-9]*) echo "play-web.sh: the port must be a number, not '$port'" >&2; exit 2 ;;
esac

bash scripts/build-web.sh
exec node scripts/serve-web.mjs build/web "$port"
