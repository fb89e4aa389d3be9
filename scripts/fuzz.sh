#!/usr/bin/env bash
# Runs every libFuzzer target over its seeds.
#   scripts/fuzz.sh short   a short run each (part of `make test`; FUZZ_SECONDS, default 15)
#   scripts/fuzz.sh long    a long run each (`make fuzz`; FUZZ_SECONDS, default 600)
# New inputs go to build/fuzz/corpus/<name>/, crashes to build/fuzz/crashes/<name>/.
set -euo pipefail
mode=${1:-short}
if [[ $mode == long ]]; then secs=${FUZZ_SECONDS:-600}; else secs=${FUZZ_SECONDS:-15}; fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
status=0
for bin in "$build"/bin/*_fuzz; do
  name=$(basename "$bin")
  corpus=$build/corpus/$name
  crashes=$build/crashes/$name
  mkdir -p "$corpus" "$crashes"
  seeds=()
  for d in "$root/fuzz/seeds/$name" "$build/seeds/$name"; do [[ -d $d ]] && seeds+=("$d"); done
  log=$build/$name.log
  if "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" > "$log" 2>&1; then
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')
    echo "fuzz $name: clean, $runs executions in ${secs}s"
  else
    echo "fuzz $name: FAILED (see $log; inputs in $crashes)"
    tail -40 "$log"
    status=1
  fi
done
exit $status
