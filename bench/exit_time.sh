#!/usr/bin/env bash
# How long the desktop program takes to end after Quit (Ctrl+Q), on an Xvfb and a PulseAudio
# daemon of its own with a null sink: from the key to the window being gone, and to the
# process being gone; RUNS times (default 10) each while playing and while stopped, median
# and largest. A later copy started right after the Quit must open its own window, not be
# taken for a running first copy.
#   bench/exit_time.sh build/default/bin/chirrava [RUNS]
set -euo pipefail
bin=$(realpath "$1")
runs=${2:-10}
for tool in Xvfb xdotool pulseaudio pactl; do
  command -v "$tool" > /dev/null || { echo "exit_time: $tool is not installed" >&2; exit 1; }
done

dir=$(mktemp -d)
xvfb= pulse=
cleanup() {
  [[ -n $pulse ]] && kill "$pulse" 2> /dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/config/chirrava" "$dir/data" "$dir/run" "$dir/home"
chmod 700 "$dir/run"
Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp 5> "$dir/display" > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [[ -s $dir/display ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$dir/display")" XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home"
export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY PULSE_SERVER PULSE_SINK DBUS_SESSION_BUS_ADDRESS
pulseaudio --daemonize=no --exit-idle-time=-1 -n \
  --load="module-null-sink sink_name=bench rate=44100 channels=2 format=s16le" \
  --load=module-native-protocol-unix > "$dir/pulse.log" 2>&1 &
pulse=$!
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done

now() { date +%s%N; }
window() { xdotool search --onlyvisible --name '^Chirrava$' 2> /dev/null | head -1; }

# One Quit: prints "window-ms process-ms second-copy-ok(1/0)".
quit_once() {
  local play=$1 pid w t0 t1 t2 second ok=0
  printf '[Setup]\nPlay On Start-up=%s\n' "$play" > "$dir/config/chirrava/chirrava.ini"
  "$bin" 2>> "$dir/chirrava.err" &
  pid=$!
  w=$(xdotool search --sync --onlyvisible --name '^Chirrava$' | head -1)
  sleep 2  # playing (or not) by now
  xdotool windowfocus --sync "$w"
  t0=$(now)
  xdotool key --clearmodifiers ctrl+q
  while [[ -n $(window) ]]; do :; done
  t1=$(now)
  # At once, as a user who quits and starts it again does.
  "$bin" 2>> "$dir/chirrava.err" &
  second=$!
  wait "$pid" || true
  t2=$(now)
  for _ in $(seq 100); do
    [[ -n $(window) ]] && { ok=1; break; }
    kill -0 "$second" 2> /dev/null || break
    sleep 0.05
  done
  kill "$second" 2> /dev/null || true
  wait "$second" 2> /dev/null || true
  echo "$(((t1 - t0) / 1000000)) $(((t2 - t0) / 1000000)) $ok"
}

stats() {  # median and largest of a column of numbers
  sort -n | awk '{v[NR]=$1} END {printf "median %4d ms, largest %4d ms", v[int((NR+1)/2)], v[NR]}'
}

for play in 1 0; do
  : > "$dir/results"
  for _ in $(seq "$runs"); do quit_once "$play" >> "$dir/results"; done
  label=$([[ $play == 1 ]] && echo "playing" || echo "stopped")
  echo "$label: window gone $(cut -d' ' -f1 "$dir/results" | stats);" \
    "process gone $(cut -d' ' -f2 "$dir/results" | stats);" \
    "a copy started at once opened its window $(awk '{s+=$3} END {print s}' "$dir/results")/$runs"
done
