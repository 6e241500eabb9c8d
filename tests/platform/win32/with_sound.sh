#!/bin/bash
# with_sound.sh RUNNER PROGRAM...: runs a Windows test program under Wine
# with a sound server of its own, a PulseAudio daemon whose only sink is a
# null sink, which this script starts and stops (DirectSound under Wine
# finds no device without a sound server). The program is told that a
# device is there (SELVARINTH_SOUND_DEVICE=1), so a DirectSound that still
# fails is a failure, not a skip. Exit 77 (skipped) where PulseAudio is
# not installed or cannot start.
set -u
for tool in pulseaudio pactl; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it): skipped"; exit 77; }
done
work=$(mktemp -d /tmp/selvarinth-sound-XXXXXX)
mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
export PULSE_RUNTIME_PATH=$work/runtime PULSE_SERVER=unix:$work/runtime/native
# No session bus (PulseAudio would try to launch one), no configuration of
# the user's: the modules are given here.
HOME=$work/home DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio --daemonize=no --exit-idle-time=-1 -n \
  --use-pid-file=no --log-level=error \
  --load="module-native-protocol-unix auth-anonymous=1" \
  --load="module-null-sink sink_name=selvarinth_null rate=44100 channels=1" \
  >"$work/pulseaudio.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  cat "$work/pulseaudio.log"
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$work"
  echo "PulseAudio could not start: skipped"
  exit 77
fi
pactl set-default-sink selvarinth_null
SELVARINTH_SOUND_DEVICE=1 "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$work"
exit $status
