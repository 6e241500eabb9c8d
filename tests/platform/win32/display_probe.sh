#!/bin/bash
# Runs win32_display_probe.exe of a Windows build under Wine on a screen of
# its own: an Xvfb server, a private Wine prefix whose registry sets a
# 640 x 480 virtual desktop (8-bit modes are refused on the bare X screen),
# then a screenshot of the probe's picture. Ends the Xvfb and the prefix's
# wine server it started, by their own ids.
#   tests/platform/win32/display_probe.sh BUILD-FOLDER [SCREENSHOT.png]
# Exit status: the probe's (0 when every check passed), 77 when Xvfb or
# Wine cannot be had.
set -u
build=${1:?usage: display_probe.sh BUILD-FOLDER [SCREENSHOT.png]}
shot=${2:-}
probe=$(realpath "$build/tests/platform/win32/win32_display_probe.exe") || exit 1
for tool in Xvfb wine wineboot wineserver; do
  command -v "$tool" >/dev/null || { echo "display probe skipped: $tool not found"; exit 77; }
done

work=$(mktemp -d /tmp/display-probe.XXXXXX)
export WINEPREFIX=$work/prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A free display number: one whose lock file and socket do not exist.
screen=90
while [ -e /tmp/.X$screen-lock ] || [ -e /tmp/.X11-unix/X$screen ]; do screen=$((screen + 1)); done
Xvfb :$screen -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=:$screen
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$screen ] && break; sleep 0.1; done
[ -e /tmp/.X11-unix/X$screen ] || { echo "display probe skipped: Xvfb did not start"; exit 77; }

wineboot -i >/dev/null 2>&1 || { echo "display probe skipped: no Wine prefix"; exit 77; }
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null 2>&1
wineserver -w

ready=$work/ready
wine "$probe" "$(winepath -w "$ready")" &
run=$!
if [ -n "$shot" ]; then
  for _ in $(seq 300); do [ -e "$ready" ] && break; kill -0 $run 2>/dev/null || break; sleep 0.1; done
  if [ -e "$ready" ]; then
    sleep 1
    import -display :$screen -window root "$shot" && echo "screenshot: $shot"
    # The palette reaches the screen: the fill's dark blue outside the
    # viewport, the stretch's first row red, the keyed copy's white.
    for check in "10,10 srgb(0,0,128)" "100,116 srgb(255,0,0)" "215,210 srgb(255,255,255)"; do
      at=${check%% *} want=${check#* }
      got=$(convert "$shot" -format "%[pixel:p{$at}]" info: 2>/dev/null)
      if [ "$got" = "$want" ]; then echo "ok  : screen at $at shows $want"
      else echo "FAIL: screen at $at shows $got, not $want"; shotfail=1; fi
    done
  fi
fi
wait $run
status=$?
[ "$status" = 0 ] && [ -n "${shotfail:-}" ] && status=1
exit $status
