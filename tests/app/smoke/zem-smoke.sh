#!/usr/bin/env bash
# The real application, headless: zem ZEM WORKDIR. Each run gets a fresh HOME with its
# XDG folders and no audio system (an absent JACK server, a PulseAudio socket that is
# not there, an ALSA configuration naming a missing card).
set -uo pipefail
zem=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

fresh_home() {
  home=$work/home-$1
  mkdir -p "$home"
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
  export XDG_RUNTIME_DIR=$home/run
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  printf 'pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n' >"$home/asound.conf"
  export JACK_DEFAULT_SERVER=zem-absent-$$ PULSE_SERVER=unix:$home/no-such-socket
  export ALSA_CONFIG_PATH=$home/asound.conf
  export LANG=C.UTF-8 LANGUAGE=
  backups=$XDG_DATA_HOME/zem/EditBuffer
  ini=$XDG_CONFIG_HOME/zem/zem.ini
}

export QT_QPA_PLATFORM=offscreen

# A run writes the backup, the libraries and the settings, and says what its audio does.
fresh_home first
timeout 60 "$zem" --quit-after 2 >"$work/first.out" 2>"$work/first.err"
status=$?
[ "$status" = 0 ] || fail "--quit-after 2 exited $status: $(cat "$work/first.err")"
for f in backup.zemall library.cards library2.cards; do
  [ -s "$backups/$f" ] || fail "no $f after a run"
done
grep -q '^application_version=' "$ini" 2>/dev/null || fail "no application_version in $ini"
grep -Eq '^zem: (no audio output \(|audio output: )' "$work/first.err" || fail "no audio status line"

# The next run restores the session under the same name.
name=$(grep -a '^File%20Name=' "$ini" | head -1)
timeout 60 "$zem" --quit-after 2 2>"$work/second.err"
status=$?
[ "$status" = 0 ] || fail "second run exited $status"
[ "$(grep -a '^File%20Name=' "$ini" | head -1)" = "$name" ] || fail "second run changed the session name"

# A session given on the command line is the one continued.
cp "$backups/backup.zemall" "$work/song.zemall"
(cd "$work" && timeout 60 "$zem" --quit-after 2 song.zemall 2>"$work/song.err")
status=$?
[ "$status" = 0 ] || fail "run with song.zemall exited $status"
grep -aq "^File%20Name=$work/song.zemall" "$ini" || fail "song.zemall is not the session: $(grep -a '^File%20Name' "$ini")"

# SIGTERM quits by the normal path.
fresh_home term
timeout 60 "$zem" --quit-after 60 2>"$work/term.err" &
pid=$!
for _ in $(seq 1 100); do
  grep -q 'audio' "$work/term.err" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "SIGTERM run exited $status"
[ -s "$backups/backup.zemall" ] || fail "no backup after SIGTERM"

# A second start hands its argument to the first and exits 0.
fresh_home second
timeout 60 "$zem" --quit-after 8 2>"$work/running.err" &
pid=$!
for _ in $(seq 1 100); do
  grep -q 'audio' "$work/running.err" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
cp "$work/song.zemall" "$work/handed.zemall"
timeout 20 "$zem" "$work/handed.zemall" 2>"$work/later.err"
status=$?
[ "$status" = 0 ] || fail "second instance exited $status"
grep -q 'audio' "$work/later.err" && fail "second instance started its own engine"
kill -TERM "$pid"
wait "$pid"
grep -aq "^File%20Name=$work/handed.zemall" "$ini" || fail "the handed file did not reach the first instance"

# Bad command lines and no display.
for args in "--quit-after x" "--quit-after -1" "--quit-after 86401" "--bogus" "a b"; do
  # shellcheck disable=SC2086
  timeout 20 "$zem" $args >/dev/null 2>"$work/bad.err"
  status=$?
  [ "$status" = 2 ] || fail "'zem $args' exited $status"
  grep -q '^usage: zem' "$work/bad.err" || fail "'zem $args' printed no usage"
done
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$zem" --quit-after 0 2>"$work/nodisplay.err"
status=$?
[ "$status" = 2 ] || fail "without a display zem exited $status"
grep -q '^zem: no display to open a window on' "$work/nodisplay.err" || fail "no display message missing"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "zem smoke runs passed"
