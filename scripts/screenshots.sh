#!/usr/bin/env bash
# `make screenshots`: the main window at 100% and 200% scale, under a private Xvfb (no window
# manager, so the shots show the window's own contents), into build/screenshots/.
set -euo pipefail
build=${1:-build/default}
out=${2:-build/screenshots}
mkdir -p "$out"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "screenshots: Xvfb and xdotool are needed (scripts/deps.sh installs them)"; exit 1; }

tmp=$(mktemp -d)
cleanup() { [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
# -displayfd: the server picks a free display number, so parallel runs never collide.
exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp > "$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"

shoot() {  # scale name
  local home="$tmp/home-$2"
  mkdir -p "$home/config" "$home/data" "$home/run"
  chmod 700 "$home/run"
  env -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$1" \
    "$build/bin/chirrava" > "$tmp/$2.log" 2>&1 &
  local pid=$!
  local win
  win=$(xdotool search --sync --onlyvisible --name '^Chirrava$' | head -n1)
  sleep 0.5  # let the first paint finish
  "$build/bin/window_grab" "$out/chirrava-$2.png" "$win"
  kill -TERM "$pid"
  wait "$pid" || true
  echo "screenshots: $out/chirrava-$2.png"
}
shoot 1 100
shoot 2 200
