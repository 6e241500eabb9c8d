#!/bin/bash
# with_display.sh PREFIX RUNNER PROGRAM...: runs a Windows test program
# under Wine with a display of its own, a virtual X server, which this
# script starts and stops. Exit 77 (skipped) where none starts.
set -u
prefix=$1
shift
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
# A Wine session started without a display keeps none: wait until the
# prefix's server of such a session has ended.
WINEPREFIX=$prefix wineserver -w 2>/dev/null
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 10 display <"$fifo"
rm -f "$fifo"
if [ -z "${display:-}" ]; then
  kill "$xvfb" 2>/dev/null
  echo "Xvfb did not start: skipped"
  exit 77
fi
DISPLAY=:$display "$@"
status=$?
WINEPREFIX=$prefix wineserver -k 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
