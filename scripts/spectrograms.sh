#!/usr/bin/env bash
# `make spectrograms`: renders 20 seconds of every shipped sound (Tempo 50, full volume, a
# fixed seed) and draws its spectrogram, both channels, into build/spectrograms/NAME.png.
set -euo pipefail
build=${1:-build/default}
out=${2:-build/spectrograms}
seconds=${SPECTROGRAM_SECONDS:-20}
tempo=${SPECTROGRAM_TEMPO:-50}
mkdir -p "$out"
shopt -s nullglob
sounds=("$build"/share/chirrava/sounds/*.chv)
[[ ${#sounds[@]} -gt 0 ]] || { echo "no sounds in $build/share/chirrava/sounds" >&2; exit 1; }
for chv in "${sounds[@]}"; do
  name=$(basename "$chv" .chv)
  "$build/bin/chirrava-play" "$chv" --render "$out/$name.wav" --seconds "$seconds" --seed 7 \
    --volume 100 --tempo "$tempo" > /dev/null
  sox "$out/$name.wav" -n spectrogram -x 1600 -Y 700 -z 90 -t "$name, Tempo $tempo" \
    -o "$out/$name.png"
  rm -f "$out/$name.wav"
  echo "$out/$name.png"
done
