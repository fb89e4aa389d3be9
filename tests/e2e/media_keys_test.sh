#!/usr/bin/env bash
# The real desktop program as media keys and desktop widgets reach it: on a session bus of the
# test's own, playerctl finds it, reads its sound and state, starts and stops it; a second
# copy started with --toggle (the launcher's Play/Stop action) stops it; the bus's Quit ends
# it the normal way, writing its settings.
#   media_keys_test.sh CHIRRAVA
set -euo pipefail
chirrava=$1
for tool in dbus-daemon playerctl dbus-send; do
  command -v "$tool" > /dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-media-XXXXXX")
bus_pid= app_pid=
cleanup() {
  # A stop signal is a request to close, which could wait on a box nobody answers here.
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2> /dev/null || true
  [[ -n $bus_pid ]] && kill "$bus_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -s $work/app.err ]] && sed 's/^/chirrava: /' "$work/app.err"; exit 1; }

dbus-daemon --session --fork --print-address=1 --print-pid=1 > "$work/bus" 2> /dev/null
{ read -r address; read -r bus_pid; } < "$work/bus"
[[ -n $address && -n $bus_pid ]] || fail "no private bus"

mkdir -p "$work/config" "$work/run" "$work/home" "$work/cwd"
chmod 700 "$work/run"
export DBUS_SESSION_BUS_ADDRESS=$address XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export HOME=$work/home QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export PULSE_SERVER=unix:$work/no-sound-server
cd "$work/cwd"

"$chirrava" 2> "$work/app.err" &
app_pid=$!

# Waits until "$@" prints $expect, for at most 20 s; these are waits for the program to get
# somewhere, not claims about how fast it does.
wait_for() {
  local expect=$1 got=
  shift
  for _ in $(seq 200); do
    got=$("$@" 2> /dev/null || true)
    [[ $got == "$expect" ]] && return 0
    kill -0 "$app_pid" 2> /dev/null || fail "chirrava ended while waiting for '$expect' from $*"
    sleep 0.1
  done
  fail "'$*' said '$got', not '$expect'"
}
player=(playerctl --player=chirrava)
wait_for Stopped "${player[@]}" status
[[ $("${player[@]}" metadata xesam:title) == cricket ]] ||
  fail "title $("${player[@]}" metadata xesam:title)"

"${player[@]}" play-pause
wait_for Playing "${player[@]}" status
"${player[@]}" play-pause
wait_for Stopped "${player[@]}" status
"${player[@]}" play
wait_for Playing "${player[@]}" status

# The launcher's Play/Stop: a second copy that asks the first and ends.
"$chirrava" --toggle 2>> "$work/app.err" || fail "chirrava --toggle exited $?"
wait_for Stopped "${player[@]}" status

# As desktop shells call it: waiting for the answer.
dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.chirrava /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Quit > /dev/null
rc=0
wait "$app_pid" || rc=$?
app_pid=
[[ $rc -eq 0 ]] || fail "chirrava exited $rc after Quit"
grep -q '^Sound=cricket' "$work/config/chirrava/chirrava.ini" ||
  fail "no settings written at Quit: $(cat "$work/config/chirrava/chirrava.ini" 2>&1)"
echo "media keys: status, title, play-pause, play, --toggle and Quit all reached the program"
