#!/usr/bin/env bash
# Bad arguments and unknown screens exit with status 2; a file that cannot be
# written with status 1; --size and --scale set the PNG's pixel size.
set -uo pipefail
tool="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failed=0
expect() {
  local want="$1"
  shift
  "$tool" "$@" >/dev/null 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "zem-shot $*: status $got, expected $want" >&2
    failed=1
  fi
}
expect 2
expect 2 --bogus
expect 2 gallery/views
expect 2 gallery/views --out
expect 2 no/such-screen --out "$work/x.png"
grep -q -- "--list" "$work/err" || { echo "the unknown-screen message does not name --list" >&2; failed=1; }
expect 2 gallery/views --out "$work/x.png" --size 100
expect 2 gallery/views --out "$work/x.png" --scale 5
expect 2 gallery/views --out "$work/x.png" --scale 0
expect 1 gallery/views --out "$work/no/such/folder/x.png"
expect 0 gallery/views --out "$work/wide.png" --size 1280x720 --scale 1.5
read -r w h < <(od -An -tu1 -j16 -N8 "$work/wide.png" |
  awk '{ print ($1*16777216 + $2*65536 + $3*256 + $4), ($5*16777216 + $6*65536 + $7*256 + $8) }')
[ "${w}x${h}" = "1920x1080" ] || { echo "--size 1280x720 --scale 1.5 gave ${w}x${h}" >&2; failed=1; }
exit "$failed"
