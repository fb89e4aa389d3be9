#!/usr/bin/env bash
# `make screenshots`: the main window (stopped; playing with the timer on), the Preferences
# pages, the About box, the Sound Layers window and the New Sound from Recording dialog at 100%
# and 200% scale, under a private Xvfb (no window manager, so the shots show the windows' own
# contents; big enough for every window at 200%), into build/screenshots/. Three sets: the default
# colours (chirrava-100.png...), a dark colour scheme (chirrava-dark-100.png...) and a
# high-contrast one (chirrava-high-contrast-100.png...); and the default colours in German
# (chirrava-de-100.png...), the language chosen as a user's session chooses it, by LANG.
#
# The dark and high-contrast colours reach the program the way a desktop gives them to every
# Qt program: as a KDE colour scheme in kdeglobals (scripts/colour-schemes/), which Qt's
# built-in KDE theme turns into the application palette when XDG_CURRENT_DESKTOP says KDE.
# Nothing in the program exists for the screenshots, and no platform-theme plugin is needed.
set -euo pipefail
build=${1:-build/default}
out=${2:-build/screenshots}
schemes=$(cd "$(dirname "$0")/colour-schemes" && pwd)
translations="$(dirname "$0")/translations.py"
mkdir -p "$out"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "screenshots: Xvfb and xdotool are needed (scripts/deps.sh installs them)"; exit 1; }

tmp=$(mktemp -d)
cleanup() { [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
# -displayfd: the server picks a free display number, so parallel runs never collide.
exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp > "$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"

# A home of its own for one run of the program: settings, data, runtime folder and, for a
# colour scheme, the desktop's kdeglobals. Prints the folder.
make_home() {  # name scheme
  local home="$tmp/$1"
  mkdir -p "$home/config/chirrava" "$home/data" "$home/run"
  chmod 700 "$home/run"
  [[ $2 == default ]] || cp "$schemes/$2.kdeglobals" "$home/config/kdeglobals"
  echo "$home"
}

# Starts the program at a scale in a home made by make_home, in the background; sets $pid.
# Whatever desktop runs the script, the program sees only the one chosen here; its sound
# goes to SDL's silent driver. The language is $language's ("" English), whatever the
# session's locale.
start_program() {  # scale home scheme log
  local desktop=() locale=C.UTF-8
  [[ $3 == default ]] || desktop=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
  [[ -z $language ]] || locale=$(locale_of "$language")
  env -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u KDE_SESSION_VERSION -u QT_QPA_PLATFORMTHEME \
    -u QT_STYLE_OVERRIDE -u DBUS_SESSION_BUS_ADDRESS -u LANGUAGE -u LC_ALL -u LC_MESSAGES \
    LANG="$locale" \
    HOME="$2" XDG_CONFIG_HOME="$2/config" XDG_DATA_HOME="$2/data" XDG_RUNTIME_DIR="$2/run" \
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$1" PULSE_SERVER="unix:$2/no-sound-server" \
    SDL_AUDIODRIVER=dummy "${desktop[@]}" "$build/bin/chirrava" > "$4" 2>&1 &
  pid=$!
}

# The locale a user of a language has: de -> de_DE.UTF-8.
locale_of() { echo "${1}_${1^^}.UTF-8"; }

# The program's text as $language shows it, and the key of its mnemonic.
text() {  # context english
  if [[ -z $language ]]; then echo "$2"; else python3 "$translations" text "$language" "$1" "$2"; fi
}
mnemonic() {  # context english
  local t
  t=$(text "$1" "$2")
  t=${t#*&}
  echo "${t:0:1}" | tr '[:upper:]' '[:lower:]'
}
# A window's title as a pattern for xdotool search: a letter beyond ASCII matches any run of
# bytes, since the title xdotool reads may be WM_NAME, where Qt's UTF-8 was taken for Latin-1
# and encoded again (Ü is four bytes there).
title() {  # context english
  text "$1" "$2" | python3 -c 'import sys
t = sys.stdin.read().rstrip("\n")
print("^" + "".join((c if c.isalnum() or c == " " else "\\" + c) if ord(c) < 128 else ".+" for c in t) + "$")'
}

# The file name of a shot: the default set keeps the names it always had; another scheme or
# language adds its name.
shot_name() {  # what scheme scale
  local name=$1
  [[ $2 == default ]] || name+="-$2"
  [[ -z $language ]] || name+="-$language"
  echo "$out/$name-$3.png"
}

# The main window as it starts: Stop latched; playing (with "Play On Start-up"), Play latched
# and the timer on, so that the status bar shows "Tmr".
shoot() {  # scale name scheme what
  local home
  home=$(make_home "$4-$3-$2" "$3")
  [[ $4 == chirrava ]] || printf '%s\n' '[Setup]' 'Play On Start-up=1' '[Timer]' 'Timer Enable=1' \
    > "$home/config/chirrava/chirrava.ini"
  start_program "$1" "$home" "$3" "$tmp/$4-$3-$2.log"
  local win file
  win=$(xdotool search --sync --onlyvisible --name '^Chirrava$' | head -n1)
  sleep 0.5  # let the first paint finish
  file=$(shot_name "$4" "$3" "$2")
  XDG_RUNTIME_DIR="$home/run" "$build/bin/window_grab" "$file" "$win"
  kill -TERM "$pid"
  wait "$pid" || true
  echo "screenshots: $file"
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
shoot_dialogs() {  # scale name scheme
  local home
  home=$(make_home "dialogs-$3-$2" "$3")
  printf '%s\n' '[Setup]' 'OnTop=1' '[Timer]' 'Timer Enable=1' \
    'Fixed Length CheckBox=1' 'Fixed Length=45' 'Random Play=20' 'Random Sleep=10' \
    'Time CheckBox=1' 'Time Start=7:30 am' 'Time Stop=11:00 pm' \
    '[ScreenSaver]' 'ScreenActive=1' 'ScreenInactive=-1' > "$home/config/chirrava/chirrava.ini"
  start_program "$1" "$home" "$3" "$tmp/dialogs-$3-$2.log"
  local win dialog page file
  win=$(xdotool search --sync --onlyvisible --name '^Chirrava$' | head -n1)
  sleep 0.5
  # Without a window manager, nothing gives the window the keyboard unless asked to.
  xdotool windowfocus --sync "$win"
  open_menu "alt+$(mnemonic Menu '&Options')" ||
    { echo "screenshots: the Options menu did not open"; return 1; }
  xdotool key "$(mnemonic Menu '&Preferences...')"
  dialog=$(xdotool search --sync --onlyvisible --name "$(title chv::OptionsSheet Options)" | head -n1)
  for page in general timer screen-saver; do
    sleep 0.5
    file=$(shot_name "options-$page" "$3" "$2")
    "$build/bin/window_grab" "$file" "$dialog"
    echo "screenshots: $file"
    xdotool key ctrl+Tab
  done
  xdotool key Escape sleep 0.5 windowfocus --sync "$win"
  open_menu "alt+$(mnemonic Menu '&Help')" ||
    { echo "screenshots: the Help menu did not open"; return 1; }
  xdotool key "$(mnemonic Menu '&About...')"
  dialog=$(xdotool search --sync --onlyvisible --name "$(title chv::AboutDlg 'About Chirrava')" |
    head -n1)
  sleep 0.5
  file=$(shot_name about "$3" "$2")
  "$build/bin/window_grab" "$file" "$dialog"
  echo "screenshots: $file"
  xdotool key Escape
  kill -TERM "$pid"
  wait "$pid" || true
}

# The Sound Layers window, opened from the Options menu, over a mix: two layers on, one off.
shoot_layers() {  # scale name scheme
  local home
  home=$(make_home "layers-$3-$2" "$3")
  printf '%s\n' '[Setup]' 'Sound=rain' '[Desktop]' 'Layer 1 On=1' 'Layer 1 Sound=fire' \
    'Layer 1 Volume=40' 'Layer 2 On=0' 'Layer 2 Sound=cricket' 'Layer 2 Volume=25' \
    'Layer 3 On=1' 'Layer 3 Sound=stream' 'Layer 3 Volume=70' > "$home/config/chirrava/chirrava.ini"
  start_program "$1" "$home" "$3" "$tmp/layers-$3-$2.log"
  local win layers file
  win=$(xdotool search --sync --onlyvisible --name '^Chirrava$' | head -n1)
  sleep 0.5
  xdotool windowfocus --sync "$win"
  open_menu "alt+$(mnemonic Menu '&Options')" ||
    { echo "screenshots: the Options menu did not open"; return 1; }
  xdotool key "$(mnemonic Menu 'Sound &Layers...')"
  layers=$(xdotool search --sync --onlyvisible --name "$(title chv::LayersWindow 'Sound Layers')" |
    head -n1)
  sleep 0.5
  file=$(shot_name layers "$3" "$2")
  "$build/bin/window_grab" "$file" "$layers"
  echo "screenshots: $file"
  kill -TERM "$pid"
  wait "$pid" || true
}

# File > New Sound from Recording over a recording of the importer's test set, once the sound
# is built: the kind found, what was made, and the name offered.
shoot_new_sound() {  # scale name scheme
  local home
  home=$(make_home "new-sound-$3-$2" "$3")
  start_program "$1" "$home" "$3" "$tmp/new-sound-$3-$2.log"
  local win dialog file
  win=$(xdotool search --sync --onlyvisible --name '^Chirrava$' | head -n1)
  sleep 0.5
  xdotool windowfocus --sync "$win"
  open_menu "alt+$(mnemonic Menu '&File')" ||
    { echo "screenshots: the File menu did not open"; return 1; }
  xdotool key "$(mnemonic Menu 'New Sound from &Recording...')"
  dialog=$(xdotool search --sync --onlyvisible \
    --name "$(title chv::NewSoundCommand 'Choose a Recording')" | head -n1)
  xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 5 "$recordings/garden birds.ogg"
  xdotool key Return
  dialog=$(xdotool search --sync --onlyvisible \
    --name "$(title chv::NewSoundDialog 'New Sound from Recording')" | head -n1)
  sleep 3  # the build of a 20-second recording, with room to spare
  file=$(shot_name new-sound "$3" "$2")
  "$build/bin/window_grab" "$file" "$dialog"
  echo "screenshots: $file"
  kill -TERM "$pid"
  wait "$pid" || true
}

# The recordings are made by the importer's own test models, as the tests make them.
recordings="$tmp/recordings"
mkdir -p "$recordings"
"$build/bin/make_test_recordings" "$recordings" 20 > /dev/null
mv "$recordings/calls.ogg" "$recordings/garden birds.ogg"

language=""
for scheme in default dark high-contrast; do
  for scale in 1 2; do
    shoot "$scale" "${scale}00" "$scheme" chirrava
    shoot "$scale" "${scale}00" "$scheme" chirrava-playing
    shoot_dialogs "$scale" "${scale}00" "$scheme"
    shoot_layers "$scale" "${scale}00" "$scheme"
    shoot_new_sound "$scale" "${scale}00" "$scheme"
  done
done
language=de
for scale in 1 2; do
  shoot "$scale" "${scale}00" default chirrava
  shoot "$scale" "${scale}00" default chirrava-playing
  shoot_dialogs "$scale" "${scale}00" default
  shoot_layers "$scale" "${scale}00" default
  shoot_new_sound "$scale" "${scale}00" default
done
