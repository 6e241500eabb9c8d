#!/usr/bin/env bash
# The Windows program a player starts, end to end under Wine, in a session
# of the test's own (Xvfb without a window manager, a 640 x 480 Wine
# virtual desktop, a PulseAudio null sink for DirectSound): the operation
# method dialog asleep while it waits, Escape on it ending the program with
# 0 and nothing written, and Enter on it; -k straight to the frame picture; Key In
# (F8 + F9) on the screen and in the sound recorded from the sink; Escape
# held ending the run with exit code 0 and the NVRAM written; the credits
# there on the next start; a second copy bringing the first forward and
# ending while the first runs on; WM_CLOSE from another program ending the
# run with the NVRAM saved; a start without the game image showing its
# WARNING boxes and ending with 1, nothing written; selvarinth.ini's
# [controls] with a bad line (its box) and the volume at half (the sound's
# peak). Prints the time from launch to the first frame picture.
#
# windows_play_test.sh BUILD_DIR   (a 32-bit cross build: build/win32)
# Exit 0 on success, 77 (skipped) where Wine, Xvfb or PulseAudio cannot
# run. KEEP_PLAY_TEST=1 keeps the screenshots and logs.
set -uo pipefail

build=$(cd "${1:?usage: windows_play_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
program=$build/bin/selvarinth.exe
image=$build/bin/SLVR52_F.EXP
send_close=$build/tests/shell/send_close.exe
for file in "$program" "$image" "$send_close"; do
  [ -f "$file" ] || { echo "FAIL: $file is not built" >&2; exit 1; }
done

source "$here/windows/wine_session.sh"
work=$(mktemp -d /tmp/selvarinth-wine-play-XXXXXX)
cleanup() {
  session_end
  [ -n "${KEEP_PLAY_TEST:-}" ] && echo "kept: $work" || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.log; do echo "--- $f" >&2; tail -20 "$f" >&2; done
  exit 1
}

session_start_or_exit "$work" "$build/wine-play"

# The program and its game image in a folder of their own, where the NVRAM
# file lands. The program is started by its full path from another folder,
# so the files beside it are found from its own path.
game=$work/game
mkdir -p "$game"
cp "$program" "$image" "$game/"
nvram=$game/SLVR52_F.DAT

# start NAME [OPTIONS]: starts a copy; its pid in $started (Wine's loader
# becomes the Windows process, so this is the program's own id).
start() {
  local name=$1; shift
  (cd "$work" && exec wine "$game/selvarinth.exe" "$@") >"$work/$name.log" 2>&1 &
  started=$!
  started_at=$(date +%s%N)
  session_track "$started"
}

# Regions of the 640 x 480 desktop, where the program's 640 x 480 mode
# shows.
menu_bar=560x22+0+30         # the frame picture's menu bar: light grey
strip=500x40+70+432          # under the game: dark, the button strip in mouse mode
viewport=512x384+64+90       # the game's picture inside the frame
panel=96x138+66+133          # the game screen's CREDIT, BET, WIN and GAMES (46 row triples)
dialog_face=300x150+170+165  # the middle of the centred operation-method dialog
corner=100x100+0+0           # the black main window around the dialog

# The game screen after one Key In from a blank NVRAM, as the headless
# runner of the same build draws it: its panel reads CREDIT 10, BET 1,
# WIN 0, GAMES 0.
mkdir -p "$work/reference"
cp "$image" "$work/reference/"
printf '150 down F8\n156 down F9\n160 up F9\n162 up F8\n' >"$work/keyin.txt"
(cd "$work" && timeout 120 wine "$build/bin/selvarinth-headless.exe" --dir "$work/reference" --frames 260 \
   --input "$work/keyin.txt" --png "250:$work/reference.png") >"$work/reference.log" 2>&1 ||
  fail "the headless runner could not draw the reference picture"

# differs A B GEOMETRY: the two shots differ within the region.
differs() {
  local n
  convert "$work/$1.png" -crop "$3" +repage "png24:$work/crop_$1.png"
  convert "$work/$2.png" -crop "$3" +repage "png24:$work/crop_$2.png"
  n=$(compare -metric AE "$work/crop_$1.png" "$work/crop_$2.png" null: 2>&1)
  [ "${n%%.*}" -gt 0 ] 2>/dev/null
}

# shows_panel NAME: the shot's panel is the reference's. The picture is
# stretched 1.5 times vertically, each two rows of the game into three of
# the screen, and stretches differ in which of the two they double; the
# screen's rows 3k+1 and 3k+2 from the viewport's top are the game's two
# rows in every such stretch, so only those are compared (the panel begins
# at such a row: 133 = 90 + 3 x 14 + 1).
shows_panel() {
  local name n
  for name in reference "$1"; do
    convert "$work/$name.png" -crop "$panel" +repage -crop 96x3 +repage -crop 96x2+0+0 +repage -append \
      "png24:$work/panel_$name.png"
  done
  n=$(compare -metric AE "$work/panel_reference.png" "$work/panel_$1.png" null: 2>&1)
  [ "$n" = 0 ] || { echo "$n pixels of the panel differ from the reference" >&2; return 1; }
}

# framed NAME SECONDS PID: takes shot NAME until the frame picture is there
# (after the refresh measurement and the data load); false if not in time
# or if the copy PID ends first.
framed() {
  local mean=0 _
  for _ in $(seq $(( $2 * 4 ))); do
    shot "$1"
    mean=$(mean_of "$1" "$menu_bar")
    above "$mean" 0.5 && return 0
    kill -0 "$3" 2>/dev/null || { echo "the program ended before its picture" >&2; return 1; }
    sleep 0.25
  done
  echo "menu bar mean $mean" >&2
  return 1
}

# asks NAME PID: takes shot NAME until the operation-method dialog shows
# on the black main window; false if not within 60 s or if PID ends first.
asks() {
  local _
  for _ in $(seq 240); do
    shot "$1"
    above "$(mean_of "$1" "$dialog_face")" 0.7 && ! above "$(mean_of "$1" "$corner")" 0.05 && return 0
    kill -0 "$2" 2>/dev/null || { echo "the program ended before the operation-method dialog appeared" >&2; return 1; }
    sleep 0.25
  done
  echo "the operation-method dialog did not appear in 60 s" >&2
  return 1
}

# cpu_ticks PID: the processor time the process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# --- the operation-method dialog waits asleep; Escape ends the program -----
start dialog_escape
escape=$started
asks dialog_escape "$escape" || fail "no operation-method dialog"
sleep 1
before=$(cpu_ticks "$escape")
sleep 2
used=$(( $(cpu_ticks "$escape") - before ))
hz=$(getconf CLK_TCK)
echo "processor time while the operation-method dialog waits: $(( used * 100 / (2 * hz) )) % of a core"
[ $(( used * 100 )) -lt $(( 10 * 2 * hz )) ] ||
  fail "the operation-method dialog used $(( used * 100 / (2 * hz) )) % of a core while it waited"
hold Escape
ends_within "$escape" 20
status=$?
[ "$status" = 0 ] || fail "Escape on the operation-method dialog ended the program with $status, not 0"
[ ! -e "$nvram" ] || fail "Escape on the operation-method dialog wrote an NVRAM file"

# --- no option: the operation-method dialog; Enter picks the keyboard ------
start dialog
dialog=$started
asks dialog "$dialog" || fail "no operation-method dialog"
# It waits for an answer (the please-wait box would go by itself).
sleep 1.5
shot dialog_waits
above "$(mean_of dialog_waits "$dialog_face")" 0.7 && ! above "$(mean_of dialog_waits "$corner")" 0.05 ||
  fail "the operation-method dialog went without an answer"
hold Return
framed dialog_game 60 "$dialog" || fail "after Enter on the operation-method dialog no frame picture appeared"
sleep 1
shot dialog_game
above "$(mean_of dialog_game "$strip")" 0.3 && fail "Enter on the dialog chose the mouse: the button strip shows"
hold Escape 0.5
ends_within "$dialog" 20
status=$?
[ "$status" = 0 ] || fail "Escape after the dialog ended the program with $status, not 0"
[ "$(stat -c %s "$nvram" 2>/dev/null)" = 2048 ] || fail "no 2048-byte NVRAM file after Escape"
rm -f "$nvram"

# --- -k: the frame picture, Key In, sound, Escape --------------------------
start first -k
first=$started
framed first 60 "$first" || fail "with -k no frame picture appeared in 60 s"
echo "start-up to the first frame picture: $(( ($(date +%s%N) - started_at) / 1000000 )) ms"
above "$(mean_of first "$strip")" 0.3 && fail "with -k the button strip of mouse mode shows"
# The fade-in lasts 32 frames: let it end. The attract screen's waves move
# every frame.
sleep 1.5
shot attract1
sleep 0.5
shot attract2
differs attract1 attract2 "$viewport" || fail "the game's picture does not move on the attract screen"
# What the sound device plays from just before Key In (its coin sound, and
# F8's key sound) until the game screen is there; the attract screen's tune
# would come only 4 s after its start.
parec -d selvarinth_test.monitor --raw --format=s16le --rate=44100 --channels=1 >"$work/keyin.raw" 2>"$work/parec.log" &
recorder=$!
session_track "$recorder"
sleep 0.3
xdotool keydown F8; sleep 0.2; xdotool keydown F9; sleep 0.3; xdotool keyup F9; xdotool keyup F8
# The game screen fades in.
sleep 2
shot credited
kill "$recorder" 2>/dev/null
wait "$recorder" 2>/dev/null
loud=$(loud_samples "$work/keyin.raw")
[ "$loud" -gt 2205 ] ||
  fail "the sound device got silence at Key In: $loud samples away from zero in $(stat -c %s "$work/keyin.raw") bytes"
shows_panel credited || fail "after Key In (F8 + F9) the game screen does not show CREDIT 10 ($work/credited.png)"
hold Escape 0.5
ends_within "$first" 20
status=$?
[ "$status" = 0 ] || fail "Escape ended the program with $status, not 0"
[ "$(stat -c %s "$nvram" 2>/dev/null)" = 2048 ] || fail "no 2048-byte NVRAM file after Escape"
cp "$nvram" "$work/nvram1"

# --- the credits come back; WM_CLOSE from another program ends the run ------
start closed -k
closed=$started
framed closed 60 "$closed" || fail "no frame picture on the second start"
sleep 1.5
# START on the attract screen with credits: the game screen.
hold KP_Enter
sleep 2
shot closed
shows_panel closed || fail "the second start does not show the credits keyed in ($work/closed.png)"
before=$(stat -c %i.%.9Y "$nvram")
timeout 60 wine "$send_close" >"$work/send_close.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "send_close did not find the program's window (exit status $status)"
ends_within "$closed" 20
status=$?
[ "$status" = 0 ] || fail "WM_CLOSE ended the program with $status, not 0"
[ "$(stat -c %i.%.9Y "$nvram")" != "$before" ] || fail "the NVRAM file was not written after WM_CLOSE"
# The game's book-keeping, credits first, is the NVRAM's first 34 bytes
# (the rest holds the game program's variables, which change as it runs).
cmp -s -n 34 "$nvram" "$work/nvram1" || fail "the NVRAM file written after WM_CLOSE lost the book-keeping"

# --- a second copy: it brings the first forward and ends; no box ---------
# A box of the second copy's would take the activation, and the first copy's
# game ends on losing it: the second copy leaves the first running, in front.
start running -k
running=$started
framed running 60 "$running" || fail "no frame picture on the third start"
start second -k
second=$started
ends_within "$second" 30
status=$?
[ "$status" = 0 ] || fail "the second copy ended with $status, not 0"
grep -q 'is running' "$work/second.log" || fail "the second copy did not say that the game runs"
box=$(xdotool search --name '^WARNING$' 2>/dev/null | head -1)
[ -z "$box" ] || fail "the second copy left a WARNING box"
sleep 2
if ! kill -0 "$running" 2>/dev/null; then
  ends_within "$running" 1
  fail "the first copy ended (exit status $?) when the second copy started"
fi
framed after_second 5 "$running" || fail "the first copy's picture is gone after the second copy"
hold Escape 0.5
ends_within "$running" 20
status=$?
[ "$status" = 0 ] || fail "the first copy ended with $status after the second copy, not 0"

# --- selvarinth.ini's [controls]: a bad line's box, the volume at half ------
# The box names the file and the line and the game then starts; Key In's
# sound (the same sounds as on the first start) peaks at about half.
printf '[controls]\r\nSPIN = SPACE\r\nVOLUME = 50\r\n' >"$game/selvarinth.ini"
start quiet -k
quiet=$started
box=
for _ in $(seq 120); do
  box=$(xdotool search --name '^WARNING$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  kill -0 "$quiet" 2>/dev/null || break
  sleep 0.25
done
[ -n "$box" ] || fail "the bad line of selvarinth.ini showed no WARNING box"
grep -q 'selvarinth.ini:2: unknown button SPIN' "$work/quiet.log" || fail "the bad line was not named on stderr"
xdotool windowfocus "$box" 2>/dev/null
hold Return
framed quiet 60 "$quiet" || fail "no frame picture after the box of the bad line"
sleep 1.5
parec -d selvarinth_test.monitor --raw --format=s16le --rate=44100 --channels=1 >"$work/quiet.raw" 2>"$work/parec2.log" &
recorder=$!
session_track "$recorder"
sleep 0.3
xdotool keydown F8; sleep 0.2; xdotool keydown F9; sleep 0.3; xdotool keyup F9; xdotool keyup F8
sleep 2
kill "$recorder" 2>/dev/null
wait "$recorder" 2>/dev/null
hold Escape 0.5
ends_within "$quiet" 20
status=$?
[ "$status" = 0 ] || fail "the run with selvarinth.ini ended with $status, not 0"
peak() { od -An -v -t d2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'; }
full=$(peak "$work/keyin.raw")
half=$(peak "$work/quiet.raw")
awk -v f="$full" -v h="$half" 'BEGIN { exit !(f > 4000 && h > 0.35 * f && h < 0.65 * f) }' ||
  fail "at VOLUME = 50 Key In's sound peaks at $half against $full at full volume"
rm -f "$game/selvarinth.ini"

# --- no game image: the warning boxes, exit status 1, nothing written ------
# The file's box names it, the start-up's own follows; Enter closes each.
bare=$work/bare
mkdir -p "$bare"
cp "$program" "$bare/"
(cd "$work" && exec wine "$bare/selvarinth.exe" -k) >"$work/bare.log" 2>&1 &
bare_pid=$!
session_track "$bare_pid"
boxes=0
last_box=
for _ in $(seq 240); do
  box=$(xdotool search --name '^WARNING$' 2>/dev/null | head -1)
  if [ -n "$box" ] && [ "$box" != "$last_box" ]; then
    boxes=$((boxes + 1))
    last_box=$box
    [ "$boxes" = 1 ] && shot warning_box
    xdotool windowfocus "$box" 2>/dev/null
    hold Return
  fi
  kill -0 "$bare_pid" 2>/dev/null || break
  sleep 0.25
done
ends_within "$bare_pid" 20
status=$?
[ "$status" = 1 ] || fail "without its game image the program ended with $status, not 1"
[ "$boxes" -ge 2 ] || fail "without its game image the program showed $boxes WARNING boxes, not 2"
grep -q 'Can Not Open SLVR52_F.EXP' "$work/bare.log" || fail "the missing game image's message did not name the file"
[ ! -e "$bare/SLVR52_F.DAT" ] || fail "a start without its game image wrote an NVRAM file"

echo "PASS"
