#!/bin/sh
# Measures every factory program of banks 0-21 and 26-36 and every factory combination
# with zem-soundcheck (one process per bank, in parallel) and checks the figures:
#   - audible and unclipped (middle C at velocity 100 between -60 and 0 dBFS RMS);
#   - loudness (the loudest 100 ms while held) within 6 dB of the median of all programs
#     (and of all combinations);
#   - DC below -60 dBFS;
#   - pitched programs in tune within 10 cents on keys 36-96 (the keys they sound on: a
#     zone reaches at most 35 semitones above its root, so a bass is silent at C6), read
#     frame by frame from the first partials, a held sound over two seconds past its attack;
#   - held sustains steady within 4 dB after the attack (programs whose sample loops and
#     whose insert effect or second oscillator does not move the level by design);
#   - auto vibrato within 20 cents and the full wheel within 80 cents, while the note sounds;
#   - velocity 20 against 127 in the range of the sound's family;
#   - no two programs of a bank rendering the same samples;
#   - combinations: left and right within 3 dB, no level jump over 3 dB at a velocity
#     switch, and at least a third of them using three or more tracks.
# Usage: bench/check_factory_programs.sh [BUILD_DIR] [RESULTS_FILE]
# (default build/release; the measured lines are kept in RESULTS_FILE when given).
# Exits non-zero and lists what fails.
set -eu

build=${1:-build/release}
check="$build/bench/zem-soundcheck"
[ -x "$check" ] || { echo "no $check: build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

banks="0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 26 27 28 29 30 31 32 33 34 35 36"
for bank in $banks; do
    echo "programs $bank"
    echo "combinations $bank"
done > "$work/jobs"

jobs=${ZEM_CHECK_JOBS:-6}
xargs -P "$jobs" -L 1 sh -c '"$0" "$1" "$2" > "'"$work"'/$1-$2.txt"' "$check" < "$work/jobs"
cat "$work"/programs-*.txt "$work"/combinations-*.txt > "$work/all"
[ -n "${2:-}" ] && cp "$work/all" "$2"

awk '
function field(name,   i, kv) {
    for (i = 5; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] }
    return ""
}
function fail(what) { print $1 " " $2 " " $3 " " $4 ": " what; bad++ }
function abs(x) { return x < 0 ? -x : x }
# Velocity 20 against 127, in dB, by family: struck and plucked sounds span the most.
function velocityLow(f) {
    if (f == "Organ" || f == "Reed_Organ") return 6
    if (f == "Pad" || f == "Motion" || f == "Effect" || f == "Choir" || f == "Ensemble" || f == "Strings") return 10
    if (f == "Drums") return 12
    return 18
}
function velocityHigh(f) {
    if (f == "Organ" || f == "Reed_Organ") return 20
    return 36
}
{ lines[NR] = $0 }
$1 == "program" { programLevel[++np] = field("level") }
$1 == "combination" { combinationLevel[++nc] = field("level") }
function median(a, n,   i, j, t, b) {
    for (i = 1; i <= n; i++) b[i] = a[i] + 0
    for (i = 2; i <= n; i++) { t = b[i]; for (j = i - 1; j >= 1 && b[j] > t; j--) b[j + 1] = b[j]; b[j + 1] = t }
    return n ? b[int((n + 1) / 2)] : 0
}
END {
    pm = median(programLevel, np); cm = median(combinationLevel, nc)
    printf "median loudness: programs %.1f dBFS, combinations %.1f dBFS\n", pm, cm
    for (k = 1; k <= NR; k++) {
        $0 = lines[k]
        level = field("level") + 0; dc = field("dc") + 0
        if (level < -60) fail("silent (" level " dBFS)")
        if (field("dc") != "" && dc > -60) fail("DC at " dc " dBFS")
        if ($1 == "program") {
            fam = field("family")
            if (abs(level - pm) > 6) fail(sprintf("loudness %.1f dB from the median", level - pm))
            if (field("tonal") == 1) {
                tune = field("tune") + 0
                if (abs(tune) > 10) fail("out of tune by " tune " cents at key " field("tunekey"))
                vib = field("vibrato"); wheel = field("wheel")
                # "-": the note had died away before the vibrato was measured.
                if (vib != "-" && (vib == "nan" || vib + 0 > 20)) fail("auto vibrato " vib " cents")
                if (wheel != "-" && (wheel == "nan" || wheel + 0 > 80)) fail("wheel vibrato " wheel " cents")
            }
            if (field("sustaining") == 1 && field("modulated") == 0 && field("ripple") + 0 > 4)
                fail("sustain ripple " field("ripple") " dB")
            vel = field("velocity") + 0
            if (vel < velocityLow(fam) || vel > velocityHigh(fam))
                fail("velocity range " vel " dB (" fam ": " velocityLow(fam) "-" velocityHigh(fam) ")")
            key = $2 " " field("hash")
            if (key in seen) fail("renders the same samples as program " seen[key])
            else seen[key] = $3
        } else {
            if (abs(level - cm) > 6) fail(sprintf("loudness %.1f dB from the median", level - cm))
            if (abs(field("balance") + 0) > 3) fail("leans " field("balance") " dB")
            if (abs(field("jump") + 0) > 3) fail("velocity switch jumps " field("jump") " dB")
            if (field("tracks") + 0 >= 3) wide++
        }
    }
    if (nc && wide * 3 < nc) { print "only " wide " of " nc " combinations use three or more tracks"; bad++ }
    printf "%d programs and %d combinations checked, %d faults\n", np, nc, bad
    exit bad > 0
}' "$work/all"
