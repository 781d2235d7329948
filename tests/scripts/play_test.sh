#!/usr/bin/env bash
# Runs scripts/play on an already built tree without a display: options on
# either side of the game directory, a missing directory in one line, and no
# "played headless" for a run that did not happen.
# Usage: play_test.sh SOURCE_ROOT BUILD_TREE
set -uo pipefail

source_root="$1"
tree="$2"
play="$source_root/scripts/play"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export KALEID_PREBUILT="$tree" KALEID_SCREENSHOT="$work/shot.bmp" SDL_AUDIODRIVER=dummy

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/game" "$work/empty"
printf '*define\r\ngame\r\n*start\r\n*loop\r\nwait 100\r\ngoto *loop\r\n' >"$work/game/0.txt"

# Runs scripts/play; sets status, out and err.
run() {
  "$play" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}

for order in before after; do
  rm -f "$work/dump.json" "$work/shot.bmp"
  if [ "$order" = before ]; then
    run --max-time 700 --dump-state "$work/dump.json" "$work/game"
  else
    run "$work/game" --max-time 700 --dump-state "$work/dump.json"
  fi
  [ "$status" -eq 3 ] || fail "options $order the directory: status $status ($err)"
  grep -q '"exit": "timeout"' "$work/dump.json" 2>/dev/null || fail "options $order the directory: no dump"
  [ -s "$work/shot.bmp" ] || fail "options $order the directory: no screenshot"
  [[ "$out" == *"played headless; screenshot: $work/shot.bmp"* ]] || fail "options $order: says '$out'"
done

run "$work/missing" --max-time 700
[ "$status" -eq 2 ] || fail "missing directory: status $status"
[ "$err" = "scripts/play: no game directory $work/missing" ] || fail "missing directory says '$err'"
[ -z "$out" ] || fail "missing directory prints '$out'"

for args in "--bogus $work/game" "$work/empty" "$work/game --max-time"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 2 ] || fail "$args: status $status"
  [[ "$out" != *"played headless"* ]] || fail "$args: claims it played"
done

if [ "$failures" -ne 0 ]; then
  echo "play_test: $failures failures" >&2
  exit 1
fi
echo "play_test: all cases hold"
