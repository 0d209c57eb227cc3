#!/usr/bin/env bash
# Tab then Up turns "0" into "1"; a press of the button then shows the vehicle over the
# scene, blended by its alpha.
. "$(dirname "$0")/lib.sh"
start_x
start_app "$EXAMPLES"
shot "$MAIN_WIN" "$WORK/before.png"

keys "$MAIN_WIN" Tab Up
sleep 0.2
click "$MAIN_WIN" 368 548
sleep 0.5
shot "$MAIN_WIN" "$WORK/after.png"
out=$("$PROBE" blended "$WORK/after.png" "$WORK/before.png" "$EXAMPLES/yellowcar.png" 264 96 145 89) ||
  fail "the vehicle is not shown in Image3's box: $out"
# Everything else of the scene is as it was.
out=$("$PROBE" same "$WORK/after.png" "$WORK/before.png" 40 200 569 281) || fail "scene changed: $out"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing ended with exit code $EXIT_CODE"
echo "vehicle: ok"
