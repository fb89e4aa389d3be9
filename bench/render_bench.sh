#!/usr/bin/env bash
# `make bench`: renders one hour of every shipped sound (or the test fixture before there are
# any) and compares it with writing the same bytes and with sox. Figures go in the README.
set -euo pipefail
build=${1:-build/default}
sounds=("$build"/share/chirrava/sounds/*.chv)
[[ -e ${sounds[0]} ]] || sounds=("$build/fixtures/chirp.chv")
"$build/bin/render_bench" "$build/bin/chirrava-play" "$build" "${sounds[@]}"
