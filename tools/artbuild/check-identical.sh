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
# The 42 card pictures: cards of 115 x 175 points, the later model's disks of
# 150 x 150, both at 2x.
cards=$(find "$work/a/images" -name '*Card_*@2x.png' | wc -l)
if [ "$cards" -ne 42 ]; then
  echo "artbuild wrote $cards card pictures" >&2
  exit 1
fi
for png in "$work/a/images/"*Card_*@2x.png; do
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  size="$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
  case "$(basename "$png")" in
    R4Card_*) want=300x300 ;;
    *) want=230x350 ;;
  esac
  if [ "$size" != "$want" ]; then
    echo "$(basename "$png") is $size, not $want" >&2
    exit 1
  fi
done
