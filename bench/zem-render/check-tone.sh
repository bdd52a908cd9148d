#!/usr/bin/env bash
# Renders A4 from the initial program and checks that it is heard and not clipped.
# usage: check-tone.sh ZEM_RENDER OUT_DIR
set -euo pipefail
render=$1
out=$2/initial-program-a4.wav
stats=$("$render" --notes 69:100:0:1 --out "$out" --stats)
echo "$stats"
peak=$(printf '%s\n' "$stats" | sed -n 's/.*peak_level=\([0-9.]*\).*/\1/p')
voices=$(printf '%s\n' "$stats" | sed -n 's/.*peak_voices=\([0-9]*\).*/\1/p')
awk -v p="$peak" -v v="$voices" 'BEGIN { exit !(p > 0.01 && p < 1.0 && v >= 1) }'
