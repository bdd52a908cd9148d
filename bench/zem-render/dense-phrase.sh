#!/usr/bin/env bash
# Whole-process benchmark of the offline render tool on one dense MIDI phrase: 60 chords of
# 32 notes, one a second, each held 2 s, so that 64 voices overlap for 61 s. Prints, from one
# run each:
#   - the dense phrase: Zem's CPU time and, when FluidSynth is installed (Debian packages
#     fluidsynth and fluid-soundfont-gm: a reference for this benchmark only, never needed to
#     build or test), FluidSynth's on the same file, and their ratio;
#   - the voice cost: (dense CPU - idle CPU) per voice-sample at the engine rate;
#   - the idle share: the same length with no notes, as a share of the dense render;
#   - start-up: a 10 ms render, against FluidSynth rendering a one-note file.
# CPU time is user + system of the whole process.
# usage: dense-phrase.sh [ZEM_RENDER] [WORK_DIR]
set -euo pipefail
render=${1:-build/release/bench/zem-render}
work=${2:-/tmp/zem-dense}
soundfont=${ZEM_BENCH_SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
engine_rate=31250 # voice-samples are counted at the tone generator's rate
mkdir -p "$work"

# Type 0 files at 480 ticks a quarter, 120 bpm: 960 ticks a second.
python3 - "$work" <<'EOF'
import struct, sys
work = sys.argv[1]

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))

def write(name, events, end_tick):
    # events: (tick, status, data1, data2); note-offs sort before note-ons at the same tick
    events = sorted(events, key=lambda e: (e[0], e[1] & 0xF0 == 0x90))
    track, last = bytearray(), 0
    for tick, status, d1, d2 in events:
        track += vlq(tick - last) + bytes([status, d1, d2])
        last = tick
    track += vlq(max(end_tick - last, 0)) + b"\xff\x2f\x00"
    with open(f"{work}/{name}", "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)

tps = 960
dense = []
for chord in range(60):
    # even chords on the even keys 30..92, odd chords on the odd keys 31..93: a chord never
    # strikes a key of the chord still held
    for k in range(32):
        note = 30 + (chord & 1) + 2 * k
        dense.append((chord * tps, 0x90, note, 90))
        dense.append(((chord + 2) * tps - 1, 0x80, note, 0))
write("dense.mid", dense, 61 * tps)
write("idle.mid", [], 61 * tps)
write("tiny.mid", [(0, 0x90, 60, 100), (10, 0x80, 60, 0)], 10)
EOF

# CPU seconds (user + system) of one command, its output discarded.
cpu() {
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" > /dev/null 2>&1
  awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}

zem_dense=$(cpu "$render" --mode program --midi "$work/dense.mid" --tail 0 --out "$work/zem-dense.wav")
zem_idle=$(cpu "$render" --mode program --midi "$work/idle.mid" --tail 61 --out "$work/zem-idle.wav")
zem_start=$(cpu "$render" --mode program --notes 60:100:0:0.005 --tail 0.005 --out "$work/zem-start.wav")
"$render" --mode program --midi "$work/dense.mid" --tail 0 --out "$work/zem-dense.wav" --stats | sed 's/^/zem dense stats: /'

echo "zem dense phrase cpu_seconds=$zem_dense"
echo "zem idle (same length, no notes) cpu_seconds=$zem_idle"
awk -v d="$zem_dense" -v i="$zem_idle" -v r="$engine_rate" 'BEGIN {
  printf "voice cost ns_per_voice_sample=%.2f (64 voices, 61 s at %d Hz)\n", (d - i) * 1e9 / (64 * 61 * r), r
  printf "idle share of dense=%.3f\n", i / d
}'
echo "zem start-up (10 ms render) cpu_seconds=$zem_start"

if command -v fluidsynth > /dev/null && [[ -f "$soundfont" ]]; then
  fluid=(fluidsynth -n -i -q -r 44100 -o synth.polyphony=64 -o synth.reverb.active=1 -o synth.chorus.active=1)
  fs_dense=$(cpu "${fluid[@]}" -F "$work/fluid-dense.wav" "$soundfont" "$work/dense.mid")
  fs_start=$(cpu "${fluid[@]}" -F "$work/fluid-tiny.wav" "$soundfont" "$work/tiny.mid")
  echo "fluidsynth dense phrase cpu_seconds=$fs_dense"
  echo "fluidsynth start-up (one-note file) cpu_seconds=$fs_start"
  awk -v z="$zem_dense" -v f="$fs_dense" -v zs="$zem_start" -v fs="$fs_start" 'BEGIN {
    printf "dense ratio zem/fluidsynth=%.3f\n", z / f
    printf "start-up ratio zem/fluidsynth=%.3f\n", zs / fs
  }'
else
  echo "fluidsynth or $soundfont not installed: no reference figures"
fi
