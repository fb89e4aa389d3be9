#!/usr/bin/env bash
# `make sound-report`: measures every shipped sound (tools/soundreport) and prints one table,
# also written to OUT/report.md; draws a spectrogram of 20 s and a zoom of 3 s of each sound
# (Tempo 50, Volume 100, seed 1) into OUT/NAME.png and OUT/NAME-zoom.png.
#   scripts/sound-report.sh [BUILD [OUT [SOUND.chv[=RECORDING]...]]]
# Sounds named after OUT are measured instead of the shipped ones: any sound file, and one made
# by `chvtool import` against its recording too (the last column), e.g.
#   scripts/sound-report.sh build/default build/my-report rain.chv=rain.flac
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
declare -A source=()
if [[ $# -gt 2 ]]; then
  sounds=()
  for arg in "${@:3}"; do
    chv=${arg%%=*}
    [[ -f $chv ]] || { echo "no sound file $chv" >&2; exit 1; }
    sounds+=("$chv")
    [[ $arg == *=* ]] && source[$chv]=${arg#*=}
  done
else
  sounds=("$build"/share/chirrava/sounds/*.chv)
  [[ ${#sounds[@]} -gt 0 ]] || { echo "no sounds in $build/share/chirrava/sounds" >&2; exit 1; }
fi

rows=$(mktemp -d)
trap 'rm -rf "$rows"' EXIT
# One sound-report per sound, $jobs at a time.
measure() {
  local chv=$1 src=$2 args=()
  [[ -n $src ]] && args=(--source "$src")
  "$build/bin/sound-report" --seconds "$seconds" --seeds "$seeds" --hour "$hour" "${args[@]}" \
    "$chv" > "$rows/$(basename "$chv" .chv).row" || touch "$rows/failed"
}
for chv in "${sounds[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  measure "$chv" "${source[$chv]:-}" &
done
wait
[[ ! -e $rows/failed ]] || { echo "sound-report failed" >&2; exit 1; }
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
