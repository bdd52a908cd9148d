#!/usr/bin/env bash
# The audio benchmark on JACK's dummy driver (no sound card): for each period size a
# private server at 44,100 Hz, then zem-audio-bench playing the dense phrase for the
# given time, and the same with the engine idle (the machine's own share of underruns).
# usage: jack-dense.sh [ZEM_AUDIO_BENCH] [SECONDS] [FRAMES...]
set -euo pipefail
bench=${1:-build/release/bench/zem-audio-bench}
seconds=${2:-60}
shift 2 || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(128 64)
for frames in "${sizes[@]}"; do
  export JACK_DEFAULT_SERVER="zem-bench-$$-$frames"
  # Real-time scheduling where the user may have it (as on a musician's machine), else none.
  mode=realtime
  jackd -R -P 70 -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p "$frames" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
  if ! kill -0 "$server" 2>/dev/null; then
    mode=non-realtime
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p "$frames" >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  echo "JACK dummy server, $mode, $frames frames:"
  echo -n "dense phrase: "
  "$bench" --seconds "$seconds" --frames "$frames" --api jack 2>/dev/null || true
  echo -n "engine idle:  "
  "$bench" --seconds "$seconds" --frames "$frames" --api jack --notes 0 2>/dev/null || true
  kill -TERM "$server"; wait "$server" || true
done
