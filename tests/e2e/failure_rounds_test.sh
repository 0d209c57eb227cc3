#!/usr/bin/env bash
# Many failure boxes in a row, each closed as soon as it shows, then a close of the main
# window: the application ends with 0 every time. Windows that the application destroyed
# must never end it, however the X server orders their destruction against requests that
# still name them. Then several starts whose main window gets the focus and is closed at
# once: 0 each time as well.
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$WORK/empty"
start_app "$WORK/empty"

box_shown() { box=$("$XTOOL" find dashboard 2>/dev/null); }
box_gone() { ! "$XTOOL" find dashboard >/dev/null 2>&1; }

keys "$MAIN_WIN" Tab Up Tab
for round in $(seq "${ROUNDS:-30}"); do
  keys "$MAIN_WIN" Return
  wait_for 20 "the failure box of round $round" box_shown
  if [ $((round % 2)) -eq 0 ]; then
    keys "$box" Return
  else
    "$XTOOL" close "$box"
  fi
  wait_for 20 "the failure box of round $round to close" box_gone
done
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing after $round failure boxes gave exit code $EXIT_CODE: $(app_output)"

for start in $(seq "${STARTS:-10}"); do
  start_app "$WORK/empty"
  keys "$MAIN_WIN" Tab
  "$XTOOL" close "$MAIN_WIN"
  wait_exit 5
  [ "$EXIT_CODE" -eq 0 ] || fail "start $start: closing after focus gave exit code $EXIT_CODE: $(app_output)"
done
echo "failure rounds: ok"
