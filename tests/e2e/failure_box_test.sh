#!/usr/bin/env bash
# A press with 1 while the picture file is missing shows the failure box titled by the
# executable's name; the vehicle shown before stays; Enter closes the box and the window
# works on.
. "$(dirname "$0")/lib.sh"
start_x
mkdir "$WORK/run"
cp "$EXAMPLES/yellowcar.png" "$WORK/run/"
start_app "$WORK/run"

shot "$MAIN_WIN" "$WORK/empty.png"
keys "$MAIN_WIN" Tab Up
click "$MAIN_WIN" 368 548
vehicle_shown() {
  shot "$MAIN_WIN" "$WORK/vehicle.png" &&
    ! "$PROBE" same "$WORK/vehicle.png" "$WORK/empty.png" 264 96 145 89 >/dev/null
}
wait_for 5 "the vehicle" vehicle_shown

rm "$WORK/run/yellowcar.png"
click "$MAIN_WIN" 368 548
box=""
wait_for 5 "a failure box titled dashboard" failure_box_found
shot "$MAIN_WIN" "$WORK/during.png"
out=$("$PROBE" same "$WORK/during.png" "$WORK/vehicle.png" 264 96 145 89) ||
  fail "the vehicle changed after the failed load: $out"

keys "$box" Return
failure_box_gone() { ! "$XTOOL" find dashboard >/dev/null 2>&1; }
wait_for 5 "Enter to close the failure box" failure_box_gone
kill -0 "$APP_PID" || fail "the application ended after the failure"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing after a failure ended with exit code $EXIT_CODE"
echo "failure box: ok"
