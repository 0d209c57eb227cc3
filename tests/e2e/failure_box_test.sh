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
for _ in $(seq 100); do
  box=$("$XTOOL" find dashboard 2>/dev/null || true)
  [ -n "$box" ] && break
  sleep 0.05
done
[ -n "$box" ] || fail "no failure box titled dashboard appeared"
shot "$MAIN_WIN" "$WORK/during.png"
out=$("$PROBE" same "$WORK/during.png" "$WORK/vehicle.png" 264 96 145 89) ||
  fail "the vehicle changed after the failed load: $out"

keys "$box" Return
for _ in $(seq 100); do
  "$XTOOL" find dashboard >/dev/null 2>&1 || break
  sleep 0.05
done
"$XTOOL" find dashboard >/dev/null 2>&1 && fail "Enter did not close the failure box"
kill -0 "$APP_PID" || fail "the application ended after the failure"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing after a failure ended with exit code $EXIT_CODE"
echo "failure box: ok"
