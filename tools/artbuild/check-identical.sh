#!/usr/bin/env bash
# Runs artbuild twice into fresh folders and expects the same files, byte for byte.
set -euo pipefail
tool="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/a" "$work/b"
QT_QPA_PLATFORM=offscreen "$tool" "$work/a"
QT_QPA_PLATFORM=offscreen "$tool" "$work/b"
count=$(find "$work/a/images" -name '*@2x.png' | wc -l)
if [ "$count" -lt 2 ]; then
  echo "artbuild wrote $count images" >&2
  exit 1
fi
diff -r "$work/a" "$work/b"
