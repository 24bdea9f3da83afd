#!/usr/bin/env bash
# Opens the game window on a virtual display, waits for it to show, then closes the game as the
# desktop does on log-out (SIGTERM, which arrives as a quit) and checks that it left cleanly: exit
# status 0, the save folder written, and the quit's trip to the background run (the reminders
# file exists, cancelled to none), printing nothing but warnings and errors.
# Usage: window_smoke.sh path/to/tapstory. Exit 77 (skipped) without xvfb-run or xdotool.
set -euo pipefail
bin=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT

xvfb-run -a -s "-screen 0 800x1200x24" bash -c '
  "$1" --save-dir "$2" 2> "$2/stderr" &
  game=$!
  for _ in $(seq 1 300); do
    xdotool search --name "^My Game$" >/dev/null 2>&1 && break
    kill -0 "$game" 2>/dev/null || { echo "the game ended before its window showed"; exit 1; }
    sleep 0.1
  done
  xdotool search --name "^My Game$" >/dev/null 2>&1 || { echo "no window"; kill "$game"; exit 1; }
  kill -TERM "$game"
  status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
' _ "$bin" "$save"

test -f "$save/tapstory.db" || { echo "no store in the save folder"; exit 1; }
# A player's terminal hears of warnings and errors only (the sound libraries speak for themselves).
if grep -q '^\[info\]\|^\[debug\]' "$save/stderr"; then
  echo "the window printed more than warnings and errors:"; cat "$save/stderr"; exit 1
fi
grep -q '"reminders": \[\]' "$save/reminders.json" || { echo "the quit did not cancel the reminders"; exit 1; }
echo "window opened and closed cleanly"
