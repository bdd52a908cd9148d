#!/usr/bin/env bash
# Every refused input of the render tool: exit status 2, a reason on stderr, and an
# existing output left as it was with no temporary beside it.
# usage: check-refusals.sh ZEM_RENDER WORK_DIR
set -uo pipefail
render=$(realpath "$1")
dir=$2/refusals
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1

printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\4\0\220\74\144' >no-end.mid
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\177\377\377\377\0\377\57\0' >long-track.mid
: >empty.syx
printf '\360\175\060\001\100\001\002' >no-end.syx
printf '\360\101\060\001\100\001\367' >maker.syx
printf '\360\175\060\001\100\001\220\367' >bit7.syx
printf '\360\175\060\001\100\001\002\367' >length.syx
printf 'xx' >short.v9p
printf 'xx' >short.cards
mkfifo fifo.syx
printf 'keep' >kept.wav

fails=0
# name | expected status | reason text | arguments
check() {
  local name=$1 want=$2 reason=$3
  shift 3
  local err status
  if [ "$1" = env ]; then err=$(timeout 20 "$@" 2>&1); else err=$(timeout 20 "$render" "$@" 2>&1); fi
  status=$?
  if [ "$status" -ne "$want" ] || ! grep -qi -- "$reason" <<<"$err"; then
    echo "FAIL $name: status $status (want $want), stderr: $err"
    fails=$((fails + 1))
  else
    echo "ok   $name: $status $(head -n1 <<<"$err")"
  fi
  if [ "$(cat kept.wav)" != keep ] || ls | grep -q '\.rendering-'; then
    echo "FAIL $name: the existing output was touched"
    fails=$((fails + 1))
    printf 'keep' >kept.wav
  fi
}

notes=(--notes 60:100:0:0.1 --tail 0 --out kept.wav)
check "missing MIDI file" 2 "No such file" --midi missing.mid --out kept.wav
check "MIDI file without end of track" 2 "no end-of-track" --midi no-end.mid --out kept.wav
check "MIDI track length past the end" 2 "past the end" --midi long-track.mid --out kept.wav
check "phrase beyond 3600 s" 2 "3600" --notes 60:100:1e9:1 --out kept.wav
check "missing card library" 2 "No such file" "${notes[@]}" --load missing.cards
check "card library of the wrong size" 2 "card library has" "${notes[@]}" --load short.cards
check "program chunk of the wrong size" 2 "program chunk file has" "${notes[@]}" --load short.v9p
check "missing session" 2 "No such file" "${notes[@]}" --load missing.zemall
check "FIFO as SysEx" 2 "not a regular file" "${notes[@]}" --syx fifo.syx
check "empty SysEx" 2 "empty" "${notes[@]}" --syx empty.syx
check "SysEx without end byte" 2 "no end byte" "${notes[@]}" --syx no-end.syx
check "SysEx of another maker" 2 "unknown manufacturer" "${notes[@]}" --syx maker.syx
check "SysEx data byte with bit 7" 2 "bit 7" "${notes[@]}" --syx bit7.syx
check "SysEx of an unlisted length" 2 "unlisted length" "${notes[@]}" --syx length.syx
check "no wave data" 2 "v9pl.dat is missing" env ZEM_RESOURCE_DIR="$dir" "$render" "${notes[@]}"
check "help" 0 "factory banks 0-21" --help

# An accepted run replaces the output whole.
if "$render" "${notes[@]}" && [ "$(head -c 4 kept.wav)" = RIFF ] && ! ls | grep -q '\.rendering-'; then
  echo "ok   accepted run: the output is replaced"
else
  echo "FAIL accepted run"
  fails=$((fails + 1))
fi
exit $((fails > 0))
