#!/usr/bin/env bash
# The time chvtool import takes for a recording of a minute (the target: under 2 s): makes the
# importer's test set (60 s each: FLAC, Ogg Vorbis, Opus, WAV, MP3) in a temporary folder and
# runs import_bench on it. Usage: bench/import_bench.sh [BUILD] (BENCH_RUNS runs each, 5)
set -euo pipefail
build=${1:-build/default}
for bin in make_test_recordings import_bench; do
  [[ -x $build/bin/$bin ]] || { echo "no $build/bin/$bin: build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make_test_recordings" "$work" 60 > /dev/null
recordings=("$work"/*)
"$build/bin/import_bench" --runs "${BENCH_RUNS:-5}" "${recordings[@]}"
# The whole command, as a user runs it (the process's start and its libraries' loading too).
echo
echo "| recording | chvtool import (best of ${BENCH_RUNS:-5}) |"
echo "|---|---|"
for f in "${recordings[@]}"; do
  best=
  for ((r = 0; r < ${BENCH_RUNS:-5}; ++r)); do
    start=$EPOCHREALTIME
    "$build/bin/chvtool" import "$f" -o "$work/out.chv" --force > /dev/null
    took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
    [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }' && best=$took
  done
  rm -f "$work/out.chv"
  echo "| $(basename "$f") | ${best} s |"
done
