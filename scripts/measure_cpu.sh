#!/usr/bin/env bash
# The processor time the program takes while a game is played, under a
# virtual X server at 1280 x 1024 (the window-surface path): the whole
# process, each of its threads and the X server, in percent of one core.
#
# measure_cpu.sh PROGRAM GAME_IMAGE [SECONDS] [RUNS]
#
# Each run starts its own Xvfb on a display of its own choosing and the
# program (-k) in a folder of its own with a copy of the image, gives ten
# credits, lets the start-up settle, then keeps playing (START, the reels
# stop by themselves, TAKE SCORE, more credits now and then) while
# /proc is read at the start and the end of SECONDS (40 by default).
# Sound goes to SDL's disk driver into /dev/null, which keeps the audio
# thread's pace as a sound card would. With PERF_DATA=FILE set, the
# measured span is also recorded by perf into FILE.RUN, for a profile.
set -uo pipefail

program=$(readlink -f "$1")
image=$(readlink -f "$2")
seconds=${3:-40}
runs=${4:-1}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 2; }
done
ticks=$(getconf CLK_TCK)

work=$(mktemp -d /tmp/selvarinth-cpu-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of /proc/.../stat, in ticks; the name field may hold spaces.
cpu_of() { sed 's/^.*) //' "$1" 2>/dev/null | awk '{ print $12 + $13 }'; }
name_of() { sed 's/^[0-9]* (\(.*\)) .*$/\1/' "$1" 2>/dev/null; }

# Every thread's ticks now, as lines "TID NAME TICKS".
threads_of() {
  local t
  for t in /proc/"$1"/task/*; do
    local name
    name=$(name_of "$t/stat" | tr ' ' _)
    [ "${t##*/}" = "$1" ] && name="$name(main)"
    echo "${t##*/} $name $(cpu_of "$t/stat")"
  done
}

hold() { xdotool keydown "$1"; sleep "${2:-0.15}"; xdotool keyup "$1"; }
key_in() { xdotool keydown F8; sleep 0.2; xdotool keydown F9; sleep 0.2; xdotool keyup F9; xdotool keyup F8; }

one_run() {
  local run=$1
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  local xvfb=$!
  pids+=($xvfb)
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"

  rm -rf "$work/game" "$work/runtime"
  mkdir -p "$work/game" "$work/runtime"
  chmod 700 "$work/runtime"
  cp "$program" "$work/game/selvarinth"
  cp "$image" "$work/game/SLVR52_F.EXP"
  XDG_RUNTIME_DIR=$work/runtime SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    LANG=C.UTF-8 SELVARINTH_STATS=1 "$work/game/selvarinth" -k >"$work/run$run.log" 2>&1 &
  local game=$!
  pids+=($game)

  # The refresh measurement and the fade-in come first.
  sleep 6
  kill -0 "$game" 2>/dev/null || { echo "the program ended early:" >&2; cat "$work/run$run.log" >&2; return 1; }
  key_in
  sleep 1

  # Plays in the background while the counters run.
  (
    spins=0
    while :; do
      hold KP_Enter
      sleep 3.6
      hold KP_0
      sleep 0.5
      spins=$((spins + 1))
      [ $((spins % 8)) -eq 0 ] && key_in
    done
  ) &
  local player=$!
  pids+=($player)
  sleep 2

  threads_of "$game" >"$work/before"
  local x0 g0 t0 t1
  x0=$(cpu_of /proc/$xvfb/stat)
  g0=$(cpu_of /proc/$game/stat)
  t0=$(date +%s.%N)
  if [ -n "${PERF_DATA:-}" ]; then
    perf record -g -p "$game" -o "$PERF_DATA.$run" -- sleep "$seconds" >/dev/null 2>&1
  else
    sleep "$seconds"
  fi
  threads_of "$game" >"$work/after"
  local x1 g1
  x1=$(cpu_of /proc/$xvfb/stat)
  g1=$(cpu_of /proc/$game/stat)
  t1=$(date +%s.%N)

  kill "$player" 2>/dev/null
  wait "$player" 2>/dev/null
  kill -0 "$game" 2>/dev/null || { echo "the program ended while measured:" >&2; cat "$work/run$run.log" >&2; return 1; }
  kill "$game"
  wait "$game" 2>/dev/null
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null

  awk -v run="$run" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" \
    -v load="$(cut -d' ' -f1 /proc/loadavg)" '
    FNR == NR { before[$1] = $3; next }
    { used = $3 - ($1 in before ? before[$1] : 0); by[$1 " " $2] = used }
    END {
      span = (t1 - t0) * hz / 100
      printf "run %d: program %5.2f %%  Xvfb %5.2f %%  (load %s)\n", run, (g1 - g0) / span, (x1 - x0) / span, load
      for (n in by) if (by[n] > 0) printf "    %-24s %5.2f %%\n", n, by[n] / span
    }' "$work/before" "$work/after"
  grep '^stats:' "$work/run$run.log" | sed 's/^/    /'
}

for run in $(seq "$runs"); do one_run "$run" || exit 1; done
