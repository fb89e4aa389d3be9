#!/usr/bin/env bash
# `make run`: renders 30 seconds of the default sound to a WAV file and says where it is.
set -euo pipefail
build=${1:-build/default}
play="$build/bin/chirrava-play"
out="$build/cricket-30s.wav"
sound=cricket
if [[ ! -f "$build/share/chirrava/sounds/cricket.chv" ]]; then
  # Until the sound set is built, a fixture of the tests stands in for it.
  sound="$build/fixtures/chirp.chv"
  out="$build/chirp-30s.wav"
fi
"$play" "$sound" --render "$out" --seconds 30
echo "Listen with: play $out   (or any audio player)"
