#!/bin/sh
# Plays middle C on every factory program of banks 0-21 and 26-36 through zem-render
# (program mode) and checks that each is audible (peak at least -60 dBFS) and
# unclipped (peak below full scale). Usage: bench/check_factory_programs.sh [BUILD_DIR]
# (default build/release). Exits non-zero and lists the programs that fail.
set -eu

build=${1:-build/release}
render="$build/bench/zem-render"
[ -x "$render" ] || { echo "no $render: build first" >&2; exit 2; }

# Program counts of banks 0-41 as the browsers list them.
counts="100 100 100 50 50 50 50 50 50 50 50 50 50 50 50 50 50 50 100 100 100 100 0 0 0 0 \
100 20 20 20 20 20 20 20 20 20 20"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bank=0
for count in $counts; do
    number=0
    while [ "$number" -lt "$count" ]; do
        echo "$bank $number"
        number=$((number + 1))
    done
    bank=$((bank + 1))
done > "$work/programs"

# One render per program, in parallel; each prints "bank number peak".
xargs -P "$(nproc)" -L 1 sh -c '
    peak=$("$0" --mode program --bank "$1" --number "$2" --notes 60:100:0:1 --tail 0.5 \
               --out "'"$work"'/$1-$2.wav" --stats | sed -n "s/.*peak_level=\([0-9.]*\).*/\1/p")
    rm -f "'"$work"'/$1-$2.wav"
    echo "$1 $2 ${peak:-none}"
' "$render" < "$work/programs" > "$work/peaks"

awk '
    $3 == "none" { print "bank " $1 " program " $2 ": no render"; bad++; next }
    $3 < 0.001   { print "bank " $1 " program " $2 ": silent (peak " $3 ")"; bad++; next }
    $3 >= 1.0    { print "bank " $1 " program " $2 ": clipped (peak " $3 ")"; bad++; next }
    END { printf "%d programs checked, %d failed\n", NR, bad; exit bad > 0 }
' "$work/peaks"
