#!/usr/bin/env bash
# Renders every listed screen at scale 1 and checks the status and the PNG's size
# against the screen's design size.
set -euo pipefail
tool="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
"$tool" --list >"$work/list"
test -s "$work/list"
failed=0
while read -r name size _; do
  out="$work/$(echo "$name" | tr '/' '_').png"
  if ! "$tool" "$name" --out "$out"; then
    echo "$name: zem-shot failed" >&2
    failed=1
    continue
  fi
  # PNG width and height: big-endian 32-bit words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$out" |
    awk '{ print ($1*16777216 + $2*65536 + $3*256 + $4), ($5*16777216 + $6*65536 + $7*256 + $8) }')
  if [ "${w}x${h}" != "$size" ]; then
    echo "$name: ${w}x${h}, expected $size" >&2
    failed=1
  fi
done <"$work/list"
exit "$failed"
