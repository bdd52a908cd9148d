#!/usr/bin/env bash
# The real application on a private JACK server with the dummy driver (no sound card):
# zem-jack.sh ZEM WORKDIR. It prints the JACK status line. Exit 77 (skipped) without
# jackd. Holds the audio tests' lock so that only one JACK server runs at a time.
set -uo pipefail
zem=$(realpath "$1")
work=$2
command -v jackd >/dev/null || { echo "jackd is not installed"; exit 77; }
rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export QT_QPA_PLATFORM=offscreen JACK_DEFAULT_SERVER=zem-smoke-$$

exec 9>/tmp/zem-jack-tests.lock
flock -w 120 9 || { echo "another test process kept the JACK servers busy; skipped"; exit 77; }

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
trap 'kill -TERM $jack 2>/dev/null; wait $jack 2>/dev/null' EXIT
for _ in $(seq 1 50); do
  jack_lsp >/dev/null 2>&1 && break
  sleep 0.1
done

timeout 60 "$zem" --quit-after 1 2>"$work/zem.err"
status=$?
cat "$work/zem.err"
[ "$status" = 0 ] || { echo "FAIL: zem exited $status"; exit 1; }
grep -q '^zem: audio output: JACK, 48000 Hz, 256 frames$' "$work/zem.err" || { echo "FAIL: no JACK status line"; exit 1; }
echo "zem played on JACK"
