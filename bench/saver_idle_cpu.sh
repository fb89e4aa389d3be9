#!/usr/bin/env bash
# What watching for the screen saver costs while the program sits silent: the CPU time the
# desktop program uses over SECONDS (default 60) with the "saver starts" reaction off and on,
# each on an Xvfb and a session bus of its own, without sound output.
#   bench/saver_idle_cpu.sh build/default/bin/chirrava [SECONDS]
set -euo pipefail
bin=$(realpath "$1")
seconds=${2:-60}

run() {
  local active=$1 dir xvfb bus pid before after
  dir=$(mktemp -d)
  mkdir -p "$dir/config/chirrava" "$dir/data" "$dir/run"
  chmod 700 "$dir/run"
  printf '[ScreenSaver]\nScreenActive=%s\nScreenInactive=0\n' "$active" \
    > "$dir/config/chirrava/chirrava.ini"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$dir/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [[ -s "$dir/display" ]] && break; sleep 0.1; done
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$dir/bus.pid")
  env -u WAYLAND_DISPLAY DISPLAY=":$(cat "$dir/display")" XDG_SESSION_TYPE=x11 \
    QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS="$bus" XDG_RUNTIME_DIR="$dir/run" \
    HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy \
    "$bin" >/dev/null 2>&1 &
  pid=$!
  sleep 5  # start-up is not what is measured
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo "ScreenActive=$active: $(((after - before) * 1000 / $(getconf CLK_TCK))) ms CPU in" \
    "$seconds s, $(ls "/proc/$pid/task" | wc -l) threads"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  kill "$xvfb" "$(cat "$dir/bus.pid")"; wait "$xvfb" 2>/dev/null || true
  rm -rf "$dir"
}

run 0
run -1
