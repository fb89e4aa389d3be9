#!/usr/bin/env bash
# `make sound-report`: measures every shipped sound (tools/soundreport) and prints one table,
# also written to OUT/report.md and into README.md between its sound-report marks; draws a
# spectrogram of 20 s and a zoom of 3 s of each sound (Tempo 50, Volume 100, seed 1) into
# OUT/NAME.png and OUT/NAME-zoom.png. A line per sound tells how far it has got.
#   scripts/sound-report.sh [BUILD [OUT]]
#   scripts/sound-report.sh BUILD OUT SOUND.chv[=RECORDING]...
#   scripts/sound-report.sh --check-readme [BUILD [OUT]]
# The second form measures any sound files instead of the shipped ones (and leaves README.md
# alone); a sound made by `chvtool import` is measured against its recording too, in a last
# column: the octave-band spectrum of ten minutes against the recording's, and for events the
# calls per minute of both. For example
#   scripts/sound-report.sh build/default build/my-sounds rain.chv=rain.flac birds.chv
# The second form only measures, and fails when README.md's table is not what the sounds of
# BUILD measure (the test `readme_sound_table` runs it), so the README cannot drift from the
# sounds we ship.
# SOUND_REPORT_SECONDS, SOUND_REPORT_SEEDS and SOUND_REPORT_HOUR (0 leaves the hour-long
# rendering out) change the renderings, and then README.md is left alone; SOUND_REPORT_JOBS
# says how many sounds are measured at once.
set -euo pipefail
check=0
if [[ ${1:-} == --check-readme ]]; then
  check=1
  shift
  # The README holds the figures of the default renderings.
  unset SOUND_REPORT_SECONDS SOUND_REPORT_SEEDS SOUND_REPORT_HOUR
fi
build=${1:-build/default}
out=${2:-build/sound-report}
readme="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/README.md"
begin='<!-- sound-report: the table below is written by `make sound-report`; a test checks it -->'
end='<!-- end of sound-report -->'
seconds=${SOUND_REPORT_SECONDS:-120}
seeds=${SOUND_REPORT_SEEDS:-3}
hour=${SOUND_REPORT_HOUR:-3600}
jobs=${SOUND_REPORT_JOBS:-4}
defaults=0
[[ $seconds == 120 && $seeds == 3 && $hour == 3600 ]] && defaults=1
mkdir -p "$out"
shopt -s nullglob
# The sounds given, each with its recording or "-".
given=()
for arg in "${@:3}"; do
  chv=${arg%%=*}
  [[ -f $chv ]] || { echo "sound-report: no sound file $chv" >&2; exit 1; }
  given+=("$chv" "$([[ $arg == *=* ]] && echo "${arg#*=}" || echo -)")
done
if [[ ${#given[@]} -gt 0 ]]; then
  [[ $check == 0 ]] || { echo "sound-report: --check-readme measures the shipped sounds" >&2; exit 2; }
  defaults=0
  sounds=()
  sources=()
  for ((i = 0; i < ${#given[@]}; i += 2)); do
    sounds+=("${given[i]}")
    sources+=("${given[i + 1]}")
  done
else
  sounds=("$build"/share/chirrava/sounds/*.chv)
  [[ ${#sounds[@]} -gt 0 ]] || { echo "no sounds in $build/share/chirrava/sounds" >&2; exit 1; }
  sources=()
  for chv in "${sounds[@]}"; do sources+=(-); done
fi
# With any recording given, the table has the column that measures against it.
column=()
for src in "${sources[@]}"; do [[ $src == - ]] || column=(--with-source); done

rows=$(mktemp -d)
trap 'rm -rf "$rows"' EXIT
echo "measuring ${#sounds[@]} sounds, $jobs at a time: ${seconds} s with $seeds seeds at Volume 50," \
  "100 and 127, and $hour s at Volume 100" >&2
# Each sound's row goes to a file of its own; the line on stderr says it is done.
if ! for ((i = 0; i < ${#sounds[@]}; ++i)); do printf '%s\0%s\0' "${sounds[i]}" "${sources[i]}"; done |
  xargs -0 -n 2 -P "$jobs" bash -c '
    name=$(basename "$7" .chv)
    against=()
    [[ $8 == - ]] || against=(--source "$8")
    "$1" --seconds "$2" --seeds "$3" --hour "$4" $5 "${against[@]}" "$7" > "$6/$name.row" ||
      exit 255
    echo "  $name measured in $SECONDS s" >&2' \
  _ "$build/bin/sound-report" "$seconds" "$seeds" "$hour" "${column[*]:-}" "$rows"; then
  echo "sound-report: measuring failed" >&2
  exit 1
fi
{
  "$build/bin/sound-report" --header "${column[@]}"
  for chv in "${sounds[@]}"; do cat "$rows/$(basename "$chv" .chv).row"; done
} > "$out/report.md"

# README.md's block between the marks, without them.
readme_table() {
  awk -v b="$begin" -v e="$end" '$0 == e { on = 0 } on { print } $0 == b { on = 1 }' "$readme"
}
if ! grep -qxF -- "$begin" "$readme" || ! grep -qxF -- "$end" "$readme"; then
  echo "sound-report: $readme lacks the sound-report marks:" >&2
  printf '  %s\n' "$begin" "$end" >&2
  exit 1
fi

if [[ $check == 1 ]]; then
  if ! diff -u --label "README.md" --label "measured" <(readme_table) "$out/report.md"; then
    echo "README.md's sound table is not what the shipped sounds measure:" \
      "run \`make sound-report\` and commit README.md" >&2
    exit 1
  fi
  # Other tables of the README that give a sound's rate give the rate it ships at.
  while IFS='|' read -r _ name rate _; do
    name=${name// /}
    rate=${rate// /}
    [[ -n $name && $rate =~ ^[0-9,]+$ ]] || continue
    measured=$(awk -F' \\| ' -v n="| $name" '$1 == n { print $2 }' "$out/report.md")
    if [[ -n $measured && $measured != "$rate" ]]; then
      echo "README.md gives $name a rate of $rate; it ships at $measured" >&2
      exit 1
    fi
  done < <(grep -E '^\| [a-z]+ \| [0-9,]+ \|' "$readme")
  echo "README.md's sound table matches the ${#sounds[@]} shipped sounds"
  exit 0
fi

cat "$out/report.md"
if [[ $defaults == 1 ]]; then
  awk -v b="$begin" -v e="$end" -v t="$out/report.md" '
    $0 == b { print; while ((getline line < t) > 0) print line; skip = 1; next }
    $0 == e { skip = 0 }
    !skip { print }' "$readme" > "$rows/README.md"
  if cmp -s "$rows/README.md" "$readme"; then
    echo "README.md's table is up to date"
  else
    cat "$rows/README.md" > "$readme"
    echo "README.md's table rewritten: commit it"
  fi
else
  echo "README.md left alone: its table holds the default renderings"
fi

for chv in "${sounds[@]}"; do
  name=$(basename "$chv" .chv)
  "$build/bin/chirrava-play" "$chv" --render "$out/$name.wav" --seconds 20 --seed 1 \
    --volume 100 --tempo 50 > /dev/null
  sox "$out/$name.wav" -n spectrogram -x 1600 -Y 600 -z 90 -t "$name, 20 s" -o "$out/$name.png"
  sox "$out/$name.wav" -n trim 8 3 spectrogram -x 1600 -Y 600 -z 90 -t "$name, 3 s from 8 s" \
    -o "$out/$name-zoom.png"
  rm -f "$out/$name.wav"
  echo "  $out/$name.png"
done
echo "spectrograms in $out/"
