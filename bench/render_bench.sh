#!/usr/bin/env bash
# `make bench`: renders one hour of every shipped sound and compares it with writing the same
# bytes and with sox. Figures go in the README.
set -euo pipefail
build=${1:-build/default}
sounds=("$build"/share/chirrava/sounds/*.chv)
[[ -e ${sounds[0]} ]] || { echo "no sounds in $build/share/chirrava/sounds: build first" >&2; exit 1; }
"$build/bin/render_bench" "$build/bin/chirrava-play" "$build" "${sounds[@]}"
