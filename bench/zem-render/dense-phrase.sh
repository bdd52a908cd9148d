#!/usr/bin/env bash
# Whole-process benchmark: a dense phrase that keeps all 64 voices busy (held chords
# re-struck every quarter second over four octaves), rendered with --stats.
# usage: dense-phrase.sh [ZEM_RENDER] [OUT.wav]
set -euo pipefail
render=${1:-build/release/bench/zem-render}
out=${2:-/tmp/zem-dense.wav}
notes=""
for step in $(seq 0 39); do
  start=$(awk -v s="$step" 'BEGIN { printf "%.2f", s * 0.25 }')
  for k in $(seq 0 15); do
    note=$((36 + (k * 5 + step) % 60))
    notes+="${note}:90:${start}:2,"
  done
done
"$render" --mode program --notes "${notes%,}" --tail 2 --out "$out" --stats
