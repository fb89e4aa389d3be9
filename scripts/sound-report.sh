#!/usr/bin/env bash
# `make sound-report`: measures every shipped sound (tools/soundreport) and prints one table,
# also written to OUT/report.md; draws a spectrogram of 20 s and a zoom of 3 s of each sound
# (Tempo 50, Volume 100, seed 1) into OUT/NAME.png and OUT/NAME-zoom.png.
# SOUND_REPORT_SECONDS, SOUND_REPORT_SEEDS and SOUND_REPORT_HOUR (0 leaves the hour-long
# rendering out) change the renderings; SOUND_REPORT_JOBS how many sounds are measured at once.
set -euo pipefail
build=${1:-build/default}
out=${2:-build/sound-report}
seconds=${SOUND_REPORT_SECONDS:-120}
seeds=${SOUND_REPORT_SEEDS:-3}
hour=${SOUND_REPORT_HOUR:-3600}
jobs=${SOUND_REPORT_JOBS:-4}
mkdir -p "$out"
shopt -s nullglob
sounds=("$build"/share/chirrava/sounds/*.chv)
[[ ${#sounds[@]} -gt 0 ]] || { echo "no sounds in $build/share/chirrava/sounds" >&2; exit 1; }

rows=$(mktemp -d)
trap 'rm -rf "$rows"' EXIT
printf '%s\n' "${sounds[@]}" | xargs -P "$jobs" -I{} sh -c \
  '"$1" --seconds "$2" --seeds "$3" --hour "$4" "$5" > "$6/$(basename "$5" .chv).row"' \
  _ "$build/bin/sound-report" "$seconds" "$seeds" "$hour" {} "$rows"
{
  "$build/bin/sound-report" --header
  for chv in "${sounds[@]}"; do cat "$rows/$(basename "$chv" .chv).row"; done
} > "$out/report.md"
cat "$out/report.md"

for chv in "${sounds[@]}"; do
  name=$(basename "$chv" .chv)
  "$build/bin/chirrava-play" "$chv" --render "$out/$name.wav" --seconds 20 --seed 1 \
    --volume 100 --tempo 50 > /dev/null
  sox "$out/$name.wav" -n spectrogram -x 1600 -Y 600 -z 90 -t "$name, 20 s" -o "$out/$name.png"
  sox "$out/$name.wav" -n trim 8 3 spectrogram -x 1600 -Y 600 -z 90 -t "$name, 3 s from 8 s" \
    -o "$out/$name-zoom.png"
  rm -f "$out/$name.wav"
done
echo "spectrograms in $out/"
