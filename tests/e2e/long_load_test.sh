#!/usr/bin/env bash
# A picture file that takes seconds to read (gigabytes of comment chunks before any
# pixel): while it loads, a close of the window or a signal ends the application at once
# with 0, as when it is idle. Left alone, the load ends with its failure box. (The busy
# pointer is checked on the headless platform: Xvfb reports no pointer shapes.)
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$WORK/run"
"$PROBE" padded 6000 "$WORK/run/yellowcar.png"

# start_load: starts the application, sets the field to 1, presses the button and waits
# until the load is under way.
start_load() {
  start_app "$WORK/run"
  keys "$MAIN_WIN" Tab Up Tab Return
  wait_for 10 "the load to get under way" load_under_way "$WORK/run/yellowcar.png"
  if "$XTOOL" find dashboard >/dev/null 2>&1; then
    fail "the load ended as soon as it began; it must last"
  fi
}


for way in close TERM INT HUP; do
  start_load
  if [ "$way" = close ]; then
    "$XTOOL" close "$MAIN_WIN"
  else
    kill -s "$way" "$APP_PID"
  fi
  # The load alone would take seconds more; the request is answered within one.
  wait_exit 1
  [ "$EXIT_CODE" -eq 0 ] || fail "$way during a load ended the application with $EXIT_CODE"
done

start_load
box=""
wait_for 30 "the load to end with its failure box" failure_box_found
keys "$box" Return
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing after the load gave exit code $EXIT_CODE"
echo "long load: ok"
