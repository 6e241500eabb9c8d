# A session of our own for running the Windows program under Wine, sourced
# by windows_play_test.sh and scripts/windows_measure.sh: a private Xvfb
# of the desktop's size, a PulseAudio daemon of our own with a null sink
# (DirectSound finds no device without a sound server), and a Wine prefix
# in the build folder whose registry gives a 640 x 480 virtual desktop
# (8-bit display modes are refused on the bare X screen; a desktop given on
# the command line, explorer /desktop=..., would hide the program's exit
# status). Everything started here is ended by its own id in
# session_end, and the prefix's Wine server is stopped.
#
#   session_start WORK PREFIX   returns 77 (with a line saying why) where
#                               Wine, Xvfb or PulseAudio cannot run
#   session_end

session_pids=()

# session_skip MESSAGE: the reason the session cannot run, and 77.
session_skip() { echo "SKIPPED: $*"; return 77; }

session_start() {
  session_work=$1
  local prefix tool
  prefix=$(realpath -m "$2")
  for tool in wine wineserver Xvfb xdotool import convert compare pulseaudio pactl parec flock od; do
    command -v "$tool" >/dev/null || { session_skip "$tool is not installed (scripts/setup.sh installs it)"; return; }
  done
  # The program is 32-bit: without Wine's 32-bit loader it cannot start.
  if command -v dpkg-query >/dev/null &&
     ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
    session_skip "wine32 is not installed: the 32-bit program cannot run under Wine"; return
  fi
  mkdir -p "$session_work"

  # One session at a time in a prefix: two would share its Wine server and
  # desktop, and each program would find the other's window.
  mkdir -p "$(dirname "$prefix")"
  exec 8>"$prefix.lock"
  flock -w 600 8 || { echo "FAIL: the Wine prefix $prefix is held by another session for 10 minutes" >&2; return 1; }

  # The X server, at a display number of its own choosing. No window
  # manager: Wine's desktop needs none.
  exec 3>"$session_work/display"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$session_work/xvfb.log" 2>&1 &
  session_pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$session_work/display" ] && break; sleep 0.1; done
  if [ ! -s "$session_work/display" ]; then
    cat "$session_work/xvfb.log"
    session_skip "Xvfb could not start"; return
  fi
  export DISPLAY=":$(head -1 "$session_work/display")"

  # The sound server, in a runtime folder of its own; clients reach it only
  # through PULSE_SERVER. The null sink is the default sink; its monitor
  # records what the program plays.
  mkdir -p "$session_work/pulse" "$session_work/pulse-home"
  chmod 700 "$session_work/pulse"
  export PULSE_RUNTIME_PATH=$session_work/pulse PULSE_SERVER=unix:$session_work/pulse/native
  # No session bus: PulseAudio would try to launch one.
  HOME=$session_work/pulse-home DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --log-level=error \
    --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-null-sink sink_name=selvarinth_test rate=44100 channels=1" \
    >"$session_work/pulseaudio.log" 2>&1 &
  local sound_server=$!
  session_pids+=($sound_server)
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$sound_server" 2>/dev/null || break
    sleep 0.1
  done
  if ! pactl info >/dev/null 2>&1; then
    cat "$session_work/pulseaudio.log"
    session_skip "PulseAudio could not start"; return
  fi
  pactl set-default-sink selvarinth_test

  export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
  # No desktop integration, and no offer to fetch Mono or Gecko.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$prefix/.selvarinth-desktop" ]; then
    echo "Making the Wine prefix $prefix (once; 20-60 s)"
    if ! wineboot -i >"$session_work/wineboot.log" 2>&1; then
      cat "$session_work/wineboot.log"
      session_skip "Wine could not make its prefix $prefix"; return
    fi
    wineserver -w
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null &&
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null &&
    # A crashing program ends instead of waiting on Wine's crash dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null ||
      { echo "FAIL: could not set the virtual desktop in $prefix" >&2; return 1; }
    wineserver -w
    touch "$prefix/.selvarinth-desktop"
  fi
  return 0
}

# session_start_or_exit WORK PREFIX: session_start, or the end of the
# calling script: 77 where the session cannot run here, 1 where it failed.
session_start_or_exit() {
  session_start "$@"
  case $? in
    0) ;;
    77) exit 77 ;;
    *) exit 1 ;;
  esac
}

session_end() {
  local p
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  # In reverse order: the sound server and the X server last.
  for (( p = ${#session_pids[@]} - 1; p >= 0; p-- )); do kill "${session_pids[p]}" 2>/dev/null; done
  wait 2>/dev/null
}

# --- helpers for the session's users --------------------------------------

# session_track PID: ended by session_end if it still runs.
session_track() { session_pids+=("$1"); }

# hold KEY [SECONDS]: a key held long enough that the program's polling
# sees it (shorter presses are lost between polls).
hold() { xdotool keydown "$1"; sleep "${2:-0.15}"; xdotool keyup "$1"; sleep 0.1; }

# shot NAME: the whole screen (the 640 x 480 desktop) into NAME.png.
shot() { import -window root "$session_work/$1.png"; }

# mean_of NAME GEOMETRY: the mean brightness (0..1) of a region of a shot.
mean_of() { convert "$session_work/$1.png" -crop "$2" +repage -format '%[fx:mean]' info:; }

# above VALUE LIMIT: true when VALUE > LIMIT (decimals).
above() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v > l) }'; }

# ends_within PID SECONDS: waits for a child to end; its exit status, or
# 124 if it still runs.
ends_within() {
  local _
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  return 124
}

# cpu_ticks PID: user + system time of a process so far, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# loud_samples FILE: how many 16-bit samples of a raw recording are away
# from silence.
loud_samples() { od -An -v -t d2 -w2 "$1" | awk '$1 > 64 || $1 < -64 { n++ } END { print n + 0 }'; }
