#!/usr/bin/env bash
# `make run`: plays the default sound. With a display and the desktop program built, that
# program; otherwise chirrava-play in this terminal until Ctrl+C; and where no sound output
# can be opened either, 30 seconds rendered to a WAV file instead. A first run never ends in
# a bare error: each way says what it does and why.
set -uo pipefail
build=${1:-build/default}
play="$build/bin/chirrava-play"
desktop="$build/bin/chirrava"
sound=cricket
label=cricket

if [[ -x "$desktop" && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  exec "$desktop"
fi

echo "Playing $label; press Ctrl+C to stop."
status=0
"$play" "$sound" || status=$?
# 3: no sound output could be opened (chirrava-play has said so); anything else is final.
[[ $status -eq 3 ]] || exit $status

out="$build/$label-30s.wav"
echo "No sound output could be opened here (no sound server or sound card answered), so" \
     "30 seconds of $label are rendered to a file instead."
"$play" "$sound" --render "$out" --seconds 30 || exit $?
echo "Listen with: play $out   (or any audio player)"
