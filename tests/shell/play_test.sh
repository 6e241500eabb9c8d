#!/usr/bin/env bash
# The program a player starts, end to end, under a virtual X server with a
# window manager: the exit status without a display, --help, wrong
# arguments, the Chinese operation-method dialog's glyphs against the
# font's and Escape on it, keys held through xdotool, screenshots compared,
# sound written by SDL's disk driver, the NVRAM file across two starts, a
# focus change, SIGHUP, SIGTERM early in start-up, a game pad (SDL's
# virtual joystick) with --volume, F7 and the screenshot key, the volume's
# level on a PulseAudio null sink, a second copy (also one with another
# environment) that leaves the first running and focused, a window (-w) and
# Alt+Enter, full screen without a window manager, and last the X server
# killed under a running copy.
#
# play_test.sh PROGRAM GAME_IMAGE GLYPH_STRIP UNIFONT_HEX
# Exit 0 on success, 77 (skipped) where no virtual X server can start.
set -uo pipefail

program=$1
image=$2
glyph_strip=$3
unifont=$4
work=$(mktemp -d /tmp/selvarinth-play-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${KEEP_PLAY_TEST:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

# --- without any display: a clear message and a failure status ------------
# (before the X server, so that nothing can be reached by accident)
mkdir -p "$work/nodisplay" "$work/noruntime"
chmod 700 "$work/noruntime"
cp "$program" "$work/nodisplay/selvarinth"
cp "$image" "$work/nodisplay/SLVR52_F.EXP"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/noruntime" \
  "$work/nodisplay/selvarinth" -k >"$work/nodisplay.log" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "without a display the program ended with exit status 0"
grep -q "Can Not Open The Display" "$work/nodisplay.log" || fail "without a display nothing said why on stderr"
[ ! -e "$work/nodisplay/SLVR52_F.DAT" ] || fail "without a display an NVRAM file was written"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >"$work/help.out" 2>&1 || fail "--help failed"
grep -q "^Usage: selvarinth" "$work/help.out" && grep -q -- "--scale" "$work/help.out" ||
  fail "--help did not print the usage"
awk 'length($0) > 80 { print; bad = 1 } END { exit bad }' "$work/help.out" || fail "--help has lines past 80 columns"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version | grep -q "^selvarinth [0-9]" || fail "--version"
# Any argument that is not an option: exit status 2 and the usage, before
# any device or file (the copy in nodisplay/ would find no display).
before=$(ls -A "$work/noruntime" "$work/nodisplay")
for args in "--bogus -k" "-k --windwo" "-x" "extra-word" "x/k.txt" "--scale"; do
  # shellcheck disable=SC2086  # the words of $args are the arguments
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/noruntime" \
    "$work/nodisplay/selvarinth" $args >"$work/wrong.out" 2>"$work/wrong.err"
  status=$?
  [ "$status" = 2 ] || fail "'selvarinth $args' ended with $status, not 2"
  grep -q "^Usage: selvarinth" "$work/wrong.err" || fail "'selvarinth $args' did not print the usage on stderr"
  ! grep -q "Can Not Open The Display" "$work/wrong.err" || fail "'selvarinth $args' tried the display"
done
[ "$(ls -A "$work/noruntime" "$work/nodisplay")" = "$before" ] ||
  fail "a wrong command line left files: $(ls -A "$work/noruntime" "$work/nodisplay")"

for tool in Xvfb xdotool openbox import compare convert; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done

# A display number of Xvfb's own choosing.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=($xvfb)
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "SKIPPED: Xvfb could not start:"; cat "$work/xvfb.log"; exit 77
fi
export DISPLAY=":$(head -1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
openbox=$!
pids+=($openbox)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

# The program and its game image in a folder of their own, where the NVRAM
# file lands.
mkdir -p "$work/game" "$work/runtime"
cp "$program" "$work/game/selvarinth"
cp "$image" "$work/game/SLVR52_F.EXP"
export XDG_RUNTIME_DIR=$work/runtime SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk LANG=C.UTF-8
nvram=$work/game/SLVR52_F.DAT
# In a sanitized build: the session bus library keeps a buffer when there
# is no session bus to connect to, as here, and the PulseAudio client
# library one of its own; neither is the program's.
printf 'leak:libdbus-1.so\nleak:libpulse.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

# start NAME [OPTIONS]: starts a copy; its pid in $started.
start() {
  local name=$1; shift
  SDL_DISKAUDIOFILE="$work/$name.raw" "$work/game/selvarinth" "$@" >"$work/$name.log" 2>&1 &
  started=$!
  pids+=($started)
}
# ends_within PID SECONDS: waits for the copy to end; its exit status, or
# 124 if it still runs.
ends_within() {
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  return 124
}
# ends_with_zero PID SECONDS: true if the copy ends in time with 0.
ends_with_zero() { ends_within "$@"; }
hold() { xdotool keydown "$1"; sleep "${2:-0.15}"; xdotool keyup "$1"; sleep 0.1; }
shot() { import -window root "$work/$1.png"; }
# The id of the client window titled exactly NAME, if there is one.
window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
# differs A B [GEOMETRY]: the two screenshots differ (within the region).
differs() {
  local crop=${3:-1280x1024+0+0}
  convert "$work/$1.png" -crop "$crop" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$crop" +repage "$work/b.png"
  local n
  n=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)
  [ "${n%%.*}" -gt 0 ] 2>/dev/null
}
# The picture at twice its size: 640 x 480 at (0, 32) of the screen.
viewport=1024x768+128+212      # the game's viewport inside the frame picture
credit_area=200x90+220+300     # where the game screen shows the credits
reels=420x440+340+300          # the three reels
menu_bar=1280x60+0+70          # the frame picture's menu bar

# framed NAME SECONDS: takes screenshot NAME until the frame picture is on
# the screen (the refresh measurement and the fade-in come first, and a
# sanitized build starts slowly); false if it is not there in time.
framed() {
  local mean=0
  for _ in $(seq $(( $2 * 2 ))); do
    shot "$1"
    mean=$(convert "$work/$1.png" -crop "$menu_bar" -format '%[fx:mean]' info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.3) }' && return 0
    sleep 0.5
  done
  echo "menu bar mean $mean" >&2
  return 1
}

# --- the Chinese operation-method dialog: the font's glyphs; Escape ends ---
# The dialog (400 x 220) at twice its size, centred on the 1280 x 1024
# screen; its prompt's field, inside its sunken edge.
prompt_field=736x64+272+324
LANG=zh_TW.UTF-8 start dialog
dialog=$started
seen=
for _ in $(seq 60); do
  shot dialog
  mean=$(convert "$work/dialog.png" -crop "$prompt_field" -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m > 0.5) }' && { seen=1; break; }
  sleep 0.5
done
[ -n "$seen" ] || fail "the operation-method dialog did not appear"
# 選擇操作方式 from the font, twice its size, against the ink on the screen.
"$glyph_strip" "$unifont" 2 9078 64C7 64CD 4F5C 65B9 5F0F >"$work/prompt.pbm" || fail "glyph_strip"
convert "$work/prompt.pbm" -trim +repage "$work/prompt_font.png"
convert "$work/dialog.png" -crop "$prompt_field" +repage -colorspace gray -threshold 30% -trim +repage \
  "$work/prompt_screen.png"
n=$(compare -metric AE "$work/prompt_font.png" "$work/prompt_screen.png" null: 2>&1)
[ "$n" = 0 ] || fail "the dialog's prompt is not the font's 選擇操作方式 ($n pixels differ)"
hold Escape
ends_with_zero "$dialog" 10 || fail "Escape on the operation-method dialog did not end the program with 0"
[ ! -e "$nvram" ] || fail "leaving the operation-method dialog wrote the NVRAM file"

# --- first run: credit, a game, sound, Escape ------------------------------
start first -k
first_pid=$started
framed attract1 30 || fail "no frame picture on the screen"
# The fade-in ends 32 frames after it begins: let it finish.
sleep 1
shot attract1

xdotool keydown F8; sleep 0.2; xdotool keydown F9; sleep 0.3; xdotool keyup F9; xdotool keyup F8
sleep 0.7
shot credited
differs attract1 credited "$viewport" || fail "Key In (F8 + F9) changed nothing on the screen"
hold KP_Enter
sleep 0.3
shot spin1
sleep 0.3
shot spin2
differs spin1 spin2 "$reels" || fail "the reels did not move after START"
differs credited spin2 "$credit_area" || fail "the credit shown did not change with a game"
for key in KP_End KP_Down KP_Next; do hold "$key"; sleep 0.4; done

hold Escape 0.5
ends_with_zero "$first_pid" 10 || fail "Escape did not end the program with exit code 0"
[ "$(stat -c %s "$nvram" 2>/dev/null)" = 2048 ] || fail "no 2048-byte NVRAM file after Escape"
[ "$(tr -d '\000' <"$work/first.raw" | wc -c)" -gt 1000 ] || fail "the sound written is silent"
[ "$(stat -c %s "$work/first.raw")" -gt 441000 ] || fail "less than 5 s of sound was written"
cp "$nvram" "$work/nvram1"

# --- second run: the credits come back; a focus change ends it ------------
start again -k
again=$started
framed attract2 30 || fail "no frame picture on the second start"
sleep 1
shot attract2
differs attract1 attract2 "$viewport" || fail "the second start shows what a blank NVRAM shows"
before=$(stat -c %Y.%i "$nvram")
xmessage -name other -title other "another program" >"$work/xmessage.log" 2>&1 &
pids+=($!)
sleep 1
other=$(window_named other)
[ -n "$other" ] || fail "the other program's window did not appear"
xdotool windowactivate "$other" 2>/dev/null || xdotool windowfocus "$other"
ends_with_zero "$again" 10 || fail "a focus change did not end the program with exit code 0"
[ "$(stat -c %Y.%i "$nvram")" != "$before" ] || fail "the NVRAM file was not written after the focus change"

# --- a hang-up (the session going away) ends it with the NVRAM saved -------
start hangup -k
hangup=$started
framed hangup 30 || fail "no frame picture on the third start"
before=$(stat -c %Y.%i "$nvram")
kill -HUP "$hangup"
ends_with_zero "$hangup" 10 || fail "SIGHUP did not end the program with exit code 0"
[ "$(stat -c %Y.%i "$nvram")" != "$before" ] || fail "the NVRAM file was not written after SIGHUP"

# --- SIGTERM early in start-up (during the refresh measurement or before) --
# --- is a normal end: 0, at once, with no run ------------------------------
for delay in 0 0.3 0.8 1.5; do
  start early -k
  early=$started
  for _ in $(seq 100); do [ -n "$(window_named "SELVARINTH - Test Version")" ] && break; sleep 0.05; done
  sleep "$delay"
  kill -TERM "$early"
  sent=$(date +%s%N)
  ends_within "$early" 10
  status=$?
  took=$(( ($(date +%s%N) - sent) / 1000000 ))
  [ "$status" = 0 ] || fail "SIGTERM $delay s after the window appeared ended the program with $status, not 0"
  [ "$took" -lt 1500 ] || fail "SIGTERM $delay s after the window appeared took $took ms to end the program"
done

# --- a game pad (SDL's virtual joystick), the volume, the screenshot key ---
# The pad is moved through the file SELVARINTH_TEST_PAD names, by SDL's
# numbers: button 4 Back, 6 Start, 9 left shoulder. The volume is half,
# then one step up with F7 (kept in the controls file at the end); F11
# saves the screen.
mkdir -p "$work/pictures" "$work/config"
: >"$work/pad.txt"
pad() { echo "$*" >>"$work/pad.txt"; }
SELVARINTH_TEST_PAD="$work/pad.txt" XDG_PICTURES_DIR="$work/pictures" XDG_CONFIG_HOME="$work/config" \
  start pad -k --volume 50
padrun=$started
framed pad0 30 || fail "no frame picture with the game pad"
sleep 1
shot pad0
pad button 4 1; sleep 0.2; pad button 9 1; sleep 0.3; pad button 9 0; sleep 0.2; pad button 4 0
sleep 0.7
shot pad_credited
differs pad0 pad_credited "$viewport" || fail "Key In (pad Back + left shoulder) changed nothing on the screen"
pad button 6 1; sleep 0.15; pad button 6 0
sleep 0.3
shot padspin1
sleep 0.3
shot padspin2
differs padspin1 padspin2 "$reels" || fail "the reels did not move after the pad's Start"
hold F7
sleep 0.3
shot padvolume
differs padspin2 padvolume "708x36+232+158" || fail "F7 showed no volume in the address field"
hold F11
sleep 0.5
picture=$(ls "$work"/pictures/selvarinth/selvarinth_*.png 2>/dev/null | head -1)
[ -n "$picture" ] || fail "F11 saved no screenshot in \$XDG_PICTURES_DIR/selvarinth"
grep -q "screenshot saved to $picture" "$work/pad.log" || fail "the screenshot's place was not said on stderr"
# The screenshot is the picture as shown, frame picture included: at twice
# its size it is the screen's (0, 32) 1280 x 960, here compared in the
# frame picture's menu bar and left column, which do not move.
convert "$picture" -scale 200% "$work/shot2x.png"
for region in 1280x54+0+0 120x680+0+200; do
  convert "$work/shot2x.png" -crop "$region" +repage "$work/a.png"
  y=${region##*+}; rest=${region%+*}
  convert "$work/padvolume.png" -crop "${rest}+$(( y + 32 ))" +repage "$work/b.png"
  n=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)
  [ "${n%%.*}" = 0 ] || fail "the screenshot is not the screen in $region ($n pixels differ)"
done
hold Escape 0.5
ends_with_zero "$padrun" 10 || fail "Escape did not end the copy with the pad"
grep -qx "VOLUME = 60" "$work/config/selvarinth/controls.conf" || fail "the volume set with F7 was not kept"

# --- the volume: the operator-key bell alone, at full volume and at half ---
# (on the attract screen, before its tune: nothing else plays), recorded
# from the null sink of a PulseAudio server of the test's own, played to
# by SDL's pulseaudio driver; SDL's disk driver where there is no server.
peak() { od -An -v -t d2 "$1" | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'; }
pulse=
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null && command -v parec >/dev/null; then
  mkdir -p "$work/pulse" "$work/pulse-home"
  chmod 700 "$work/pulse"
  export PULSE_RUNTIME_PATH=$work/pulse PULSE_SERVER=unix:$work/pulse/native
  HOME=$work/pulse-home DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio --daemonize=no --exit-idle-time=-1 -n \
    --use-pid-file=no --log-level=error --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-null-sink sink_name=selvarinth_test rate=44100 channels=1" >"$work/pulseaudio.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && { pulse=1; break; }; sleep 0.1; done
  [ -n "$pulse" ] && pactl set-default-sink selvarinth_test
fi
[ -n "$pulse" ] || echo "play_test: no PulseAudio server here; the volume is measured on SDL's disk driver"
for level in 100 50; do
  if [ -n "$pulse" ]; then
    parec -d selvarinth_test.monitor --raw --format=s16le --rate=44100 --channels=1 >"$work/bell$level.pulse" &
    recorder=$!
    pids+=($recorder)
    SDL_AUDIODRIVER=pulseaudio start "bell$level" -k --volume "$level"
  else
    start "bell$level" -k --volume "$level"
  fi
  bell=$started
  framed "bell$level" 30 || fail "no frame picture at --volume $level"
  sleep 0.5
  hold F8 0.8
  sleep 0.3
  hold Escape 0.5
  ends_with_zero "$bell" 10 || fail "Escape did not end the copy at --volume $level"
  if [ -n "$pulse" ]; then
    kill "$recorder" 2>/dev/null
    wait "$recorder" 2>/dev/null
    mv "$work/bell$level.pulse" "$work/bell$level.raw"
  fi
done
full=$(peak "$work/bell100.raw")
half=$(peak "$work/bell50.raw")
awk -v f="$full" -v h="$half" 'BEGIN { exit !(f > 4000 && h > 0.45 * f && h < 0.55 * f) }' ||
  fail "at --volume 50 the bell's peak is $half against $full at full volume"

# --- a second copy leaves the first running and focused --------------------
start third -k
third=$started
framed third 30 || fail "no frame picture on the fourth start"
start second -k
second=$started
ends_with_zero "$second" 10 || fail "the second copy did not end with 0"
grep -q '"SELVARINTH - Test Version" is running' "$work/second.log" || fail "the second copy said nothing on stderr"
[ -z "$(window_named WARNING)" ] || fail "the second copy showed a box"
# Another environment (no runtime folder, another home) does not hide the
# first copy: the lock is the book-keeping file's.
mkdir -p "$work/home"
HOME="$work/home" SDL_DISKAUDIOFILE="$work/otherenv.raw" env -u XDG_RUNTIME_DIR -u XDG_STATE_HOME \
  "$work/game/selvarinth" -k >"$work/otherenv.log" 2>&1 &
otherenv=$!
pids+=($otherenv)
ends_with_zero "$otherenv" 10 || fail "a copy started with another environment did not end with 0"
grep -q '"SELVARINTH - Test Version" is running' "$work/otherenv.log" ||
  fail "a copy started with another environment did not find the first"
sleep 2
kill -0 "$third" 2>/dev/null || fail "the second copy ended the first"
[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "SELVARINTH - Test Version" ] ||
  fail "the first copy lost the focus to the second"
hold Escape 0.5
ends_with_zero "$third" 10 || fail "the first copy did not end with 0"

# --- a window (-w): 640 x 480 on this desktop; Alt+Enter and back ----------
# size_of ID: the window's width x height.
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
start windowed -k -w
windowed=$started
win=
for _ in $(seq 100); do win=$(window_named "SELVARINTH - Test Version"); [ -n "$win" ] && break; sleep 0.1; done
[ -n "$win" ] || fail "no window for -w"
# Twice 640 x 480 does not fit 1280 x 1024 with a title bar and borders.
for _ in $(seq 50); do [ "$(size_of "$win")" = 640x480 ] && break; sleep 0.1; done
[ "$(size_of "$win")" = 640x480 ] || fail "-w gave a window of $(size_of "$win"), not 640x480"
sleep 3
xdotool key alt+Return
for _ in $(seq 50); do [ "$(size_of "$win")" = 1280x1024 ] && break; sleep 0.1; done
[ "$(size_of "$win")" = 1280x1024 ] || fail "Alt+Enter did not make the window full screen ($(size_of "$win"))"
framed fullscreen 30 || fail "no frame picture after Alt+Enter"
xdotool key alt+Return
for _ in $(seq 50); do [ "$(size_of "$win")" = 640x480 ] && break; sleep 0.1; done
[ "$(size_of "$win")" = 640x480 ] || fail "Alt+Enter again did not give the window back ($(size_of "$win"))"
sleep 1
kill -0 "$windowed" 2>/dev/null || fail "changing between window and full screen ended the game"
hold Escape 0.5
ends_with_zero "$windowed" 10 || fail "the windowed copy did not end with 0"

# --- without a window manager the window still covers the desktop -----------
kill "$openbox"
wait "$openbox" 2>/dev/null
start nowm -k
nowm=$started
framed nowm 30 || fail "without a window manager the frame picture did not fill the screen"
win=$(window_named "SELVARINTH - Test Version")
[ -n "$win" ] && [ "$(size_of "$win")" = 1280x1024 ] || fail "without a window manager the window is not 1280x1024"
hold Escape 0.5
ends_with_zero "$nowm" 10 || fail "Escape did not end the copy without a window manager"

# --- the display going away (the X server killed, as a logout does) ends ---
# --- the run with the NVRAM saved; last, since it takes the X server -------
start xloss -k
xloss=$started
framed xloss 30 || fail "no frame picture on the last start"
sleep 1
shot xloss
xdotool keydown F8; sleep 0.2; xdotool keydown F9; sleep 0.3; xdotool keyup F9; xdotool keyup F8
sleep 0.7
shot xloss_credited
differs xloss xloss_credited "$viewport" || fail "Key In (F8 + F9) changed nothing on the last start"
cp "$nvram" "$work/nvram_before_xloss"
before=$(stat -c %Y.%i "$nvram")
kill -KILL "$xvfb"
ends_within "$xloss" 5
status=$?
[ "$status" != 124 ] || fail "the program still runs 5 s after its X server was killed"
[ "$status" = 1 ] || fail "a lost display ended the program with exit code $status, not 1"
grep -qF "The display connection was lost. The book-keeping was saved to $nvram" "$work/xloss.log" ||
  fail "no message on stderr that the display was lost and the book-keeping saved"
[ "$(stat -c %Y.%i "$nvram")" != "$before" ] || fail "no NVRAM file written when the display was lost"
[ "$(stat -c %s "$nvram")" = 2048 ] || fail "the NVRAM file written on the lost display is not 2048 bytes"
! cmp -s "$nvram" "$work/nvram_before_xloss" || fail "the NVRAM file does not hold the credits keyed in"
echo "PASS"
