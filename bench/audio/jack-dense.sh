#!/usr/bin/env bash
# The audio benchmark on JACK's dummy driver (no sound card): for each period size a
# private server at 44,100 Hz, then zem-audio-bench playing the dense phrase for the
# given time. usage: jack-dense.sh [ZEM_AUDIO_BENCH] [SECONDS] [FRAMES...]
set -euo pipefail
bench=${1:-build/release/bench/zem-audio-bench}
seconds=${2:-60}
shift 2 || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(128 64)
for frames in "${sizes[@]}"; do
  export JACK_DEFAULT_SERVER="zem-bench-$$-$frames"
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p "$frames" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
  "$bench" --seconds "$seconds" --frames "$frames" --api jack 2>/dev/null || true
  kill -TERM "$server"; wait "$server" || true
done
