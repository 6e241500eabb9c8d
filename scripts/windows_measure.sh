#!/usr/bin/env bash
# Measures the 32-bit Windows program under Wine, in the same kind of
# session as its end-to-end test (tests/shell/windows_play_test.sh):
#   - start-up: from launch to the first screenshot that shows the frame
#     picture (screenshots every 0.25 s or so, so to about 0.3 s);
#   - flips per second over 60 s of play: the program cannot tell, so Wine
#     tells: its DirectDraw trace channel logs every Flip call, and the
#     lines are counted (the trace costs some time of its own, so this run
#     is not the one whose processor time is measured);
#   - processor time over 30 s of play, without the trace, from
#     /proc/PID/stat: the program, the Wine server, Wine's desktop process,
#     the X server and the sound server, each in % of one core.
# "Play" is a Key In, then START every 5 s (the reels stop by themselves).
#
#   bash scripts/windows_measure.sh [BUILD_DIR]   (default build/win32)
set -uo pipefail
cd "$(dirname "$0")/.."

build=$(cd "${1:-build/win32}" && pwd)
program=$build/bin/selvarinth.exe
[ -f "$program" ] || { echo "windows_measure.sh: $program is not built" >&2; exit 1; }
source tests/shell/windows/wine_session.sh
work=$(mktemp -d /tmp/selvarinth-wine-measure-XXXXXX)
trap 'session_end; rm -rf "$work"' EXIT
session_start_or_exit "$work" "$build/wine-play"
game=$work/game
mkdir -p "$game"
cp "$program" "$build/bin/SLVR52_F.EXP" "$game/"

menu_bar=560x22+0+30
# launch NAME: starts the program with -k, waits for the frame picture;
# its pid in $pid, the milliseconds to the picture in $startup_ms.
launch() {
  local name=$1 begun _
  begun=$(date +%s%N)
  if [ -n "${trace:-}" ]; then
    # Only the Flip lines are kept; the channel logs every DirectDraw call.
    (cd "$work" && WINEDEBUG=-all,trace+ddraw exec wine "$game/selvarinth.exe" -k) \
      2> >(grep --line-buffered 'surface7_Flip' >"$work/flips.log") >/dev/null &
  else
    (cd "$work" && exec wine "$game/selvarinth.exe" -k) >"$work/$name.log" 2>&1 &
  fi
  pid=$!
  session_track "$pid"
  for _ in $(seq 240); do
    shot "$name"
    above "$(mean_of "$name" "$menu_bar")" 0.5 && { startup_ms=$(( ($(date +%s%N) - begun) / 1000000 )); return 0; }
    kill -0 "$pid" 2>/dev/null || { echo "windows_measure.sh: the program ended at start-up" >&2; exit 1; }
    sleep 0.25
  done
  echo "windows_measure.sh: no frame picture in 60 s" >&2
  exit 1
}
# play SECONDS: Key In, then START every 5 s.
play() {
  local end=$(( $(date +%s) + $1 ))
  xdotool keydown F8; sleep 0.2; xdotool keydown F9; sleep 0.3; xdotool keyup F9; xdotool keyup F8
  while [ "$(date +%s)" -lt "$end" ]; do
    sleep 4.8
    hold KP_Enter 0.2
  done
}
finish() {
  hold Escape 0.5
  ends_within "$pid" 20 || { echo "windows_measure.sh: the program did not end with 0 after Escape" >&2; exit 1; }
}
# The first start in a fresh session warms Wine's caches; it is measured
# as it is, like a player's.
launch startup
echo "start-up to the first frame picture: $startup_ms ms"
finish

trace=1 launch traced
sleep 2
before=$(wc -l <"$work/flips.log")
play 60 &
player=$!
sleep 60
after=$(wc -l <"$work/flips.log")
wait "$player"
finish
awk -v n=$(( after - before )) 'BEGIN { printf "flips per second over 60 s: %.1f (%d flips)\n", n / 60, n }'

# the_pid NAME...: the id of this session's process of that name (its
# environment names our prefix), or nothing.
the_pid() {
  local p name
  for p in /proc/[0-9]*; do
    name=$(cat "$p/comm" 2>/dev/null) || continue
    for wanted in "$@"; do
      [ "$name" = "$wanted" ] && tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
        { echo "${p#/proc/}"; return; }
    done
  done
}
launch cpu
sleep 2
declare -A ids=(
  [program]=$pid
  ["Wine server"]=$(the_pid wineserver wineserver64)
  ["Wine desktop"]=$(the_pid explorer.exe)
  ["X server"]=${session_pids[0]}
  ["sound server"]=${session_pids[1]}
)
declare -A start_ticks
for what in "${!ids[@]}"; do [ -n "${ids[$what]}" ] && start_ticks[$what]=$(cpu_ticks "${ids[$what]}"); done
begun=$(date +%s%N)
play 30
elapsed_ms=$(( ($(date +%s%N) - begun) / 1000000 ))
hz=$(getconf CLK_TCK)
for what in program "Wine server" "Wine desktop" "X server" "sound server"; do
  [ -n "${start_ticks[$what]:-}" ] || { echo "processor time of the $what: not found"; continue; }
  ticks=$(( $(cpu_ticks "${ids[$what]}") - start_ticks[$what] ))
  awk -v t="$ticks" -v hz="$hz" -v ms="$elapsed_ms" -v w="$what" \
    'BEGIN { printf "processor time of the %s while playing (%.0f s): %.1f %% of one core\n", w, ms / 1000, 100 * t / hz / (ms / 1000) }'
done
finish
