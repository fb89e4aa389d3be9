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
  XDG_RUNTIME_DIR="$home/run" "$build/bin/window_grab" "$out/chirrava-$2.png" "$win"
  kill -TERM "$pid"
  wait "$pid" || true
  echo "screenshots: $out/chirrava-$2.png"
}
# Opens a menu of the main window by its key (alt+o). A key can be lost while the window is
# still settling, so it is pressed again until the menu's popup, a window of its own, exists.
open_menu() {
  local i
  for i in $(seq 10); do
    xdotool key "$1"
    for _ in $(seq 10); do
      (( $(xdotool search --class '^chirrava$' | wc -l) > 1 )) && return 0
      sleep 0.1
    done
  done
  return 1
}

# The Preferences sheet's three pages and the About box, opened from the menus with the keys a
# user would press, over settings that give every page something to show.
shoot_dialogs() {  # scale name
  local home="$tmp/dialogs-$2"
  mkdir -p "$home/config/chirrava" "$home/data" "$home/run"
  chmod 700 "$home/run"
  printf '%s\n' '[Setup]' 'OnTop=1' '[Timer]' 'Timer Enable=1' \
    'Fixed Length CheckBox=1' 'Fixed Length=45' 'Random Play=20' 'Random Sleep=10' \
    'Time CheckBox=1' 'Time Start=7:30 am' 'Time Stop=11:00 pm' \
    '[ScreenSaver]' 'ScreenActive=1' 'ScreenInactive=-1' > "$home/config/chirrava/chirrava.ini"
  env -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$1" \
    "$build/bin/chirrava" > "$tmp/dialogs-$2.log" 2>&1 &
  local pid=$!
  local win dialog page
  win=$(xdotool search --sync --onlyvisible --name '^Chirrava$' | head -n1)
  sleep 0.5
  # Without a window manager, nothing gives the window the keyboard unless asked to.
  xdotool windowfocus --sync "$win"
  open_menu alt+o || { echo "screenshots: the Options menu did not open"; return 1; }
  xdotool key p
  dialog=$(xdotool search --sync --onlyvisible --name '^Options$' | head -n1)
  for page in general timer screen-saver; do
    sleep 0.5
    "$build/bin/window_grab" "$out/options-$page-$2.png" "$dialog"
    echo "screenshots: $out/options-$page-$2.png"
    xdotool key ctrl+Tab
  done
  xdotool key Escape sleep 0.5 windowfocus --sync "$win"
  open_menu alt+h || { echo "screenshots: the Help menu did not open"; return 1; }
  xdotool key a
  dialog=$(xdotool search --sync --onlyvisible --name '^About Chirrava$' | head -n1)
  sleep 0.5
  "$build/bin/window_grab" "$out/about-$2.png" "$dialog"
  echo "screenshots: $out/about-$2.png"
  xdotool key Escape
  kill -TERM "$pid"
  wait "$pid" || true
}

shoot 1 100
shoot 2 200
shoot_dialogs 1 100
shoot_dialogs 2 200
