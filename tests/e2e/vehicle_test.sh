#!/usr/bin/env bash
# Tab then Up turns "0" into "1"; a press of the button then shows the vehicle over the
# scene, blended by its alpha.
. "$(dirname "$0")/lib.sh"
start_x
start_app "$EXAMPLES"
shot "$MAIN_WIN" "$WORK/before.png"

# The keys and the click reach the window in the order they were made.
keys "$MAIN_WIN" Tab Up
click "$MAIN_WIN" 368 548
vehicle_shown() {
  shot "$MAIN_WIN" "$WORK/after.png" &&
    "$PROBE" blended "$WORK/after.png" "$WORK/before.png" "$EXAMPLES/yellowcar.png" \
      264 96 145 89 >/dev/null
}
wait_for 5 "the vehicle blended into Image3's box" vehicle_shown
# Everything else of the scene is as it was.
out=$("$PROBE" same "$WORK/after.png" "$WORK/before.png" 40 200 569 281) || fail "scene changed: $out"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing ended with exit code $EXIT_CODE"
echo "vehicle: ok"
