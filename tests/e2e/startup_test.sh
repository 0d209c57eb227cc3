#!/usr/bin/env bash
# The window opens with its caption, its inner area at 96 pixels per inch, the scene and
# the strip drawn stretched into their boxes, the scene showing through the empty vehicle
# box; its close box ends the application with exit code 0.
. "$(dirname "$0")/lib.sh"
start_x
start_app "$EXAMPLES"

[ "$(xdotool getwindowname "$MAIN_WIN")" = "Form2" ] || fail "caption is not Form2"
[ "$(inner_size "$MAIN_WIN")" = "728 592" ] || fail "inner area is $(inner_size "$MAIN_WIN")"

shot "$MAIN_WIN" "$WORK/start.png"
expect_pixel "$WORK/start.png" 5 5 "240 240 240" "window colour"
expect_pixel "$WORK/start.png" 720 500 "240 240 240" "window colour"
# Image2 lies under Image1 in its two left columns.
"$PROBE" stretched "$WORK/start.png" "$RESOURCES/modes.png" 607 96 108 385 >/dev/null ||
  "$PROBE" stretched "$WORK/start.png" "$RESOURCES/modes.png" 609 96 106 385 >/dev/null ||
  fail "the strip is not drawn into Image2's box: $("$PROBE" stretched "$WORK/start.png" "$RESOURCES/modes.png" 607 96 108 385)"
# Image1 whole, Image3's empty box included.
out=$("$PROBE" stretched "$WORK/start.png" "$RESOURCES/scene.png" 40 96 569 385) ||
  fail "the scene is not drawn into Image1's box: $out"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing ended with exit code $EXIT_CODE"
echo "startup: ok"
