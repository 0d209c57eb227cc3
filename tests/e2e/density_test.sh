#!/usr/bin/env bash
# With the desktop set to 120 pixels per inch the window opens scaled: 910 x 740.
. "$(dirname "$0")/lib.sh"
start_x
echo "Xft.dpi: 120" | xrdb -merge
start_app "$EXAMPLES"
[ "$(inner_size "$MAIN_WIN")" = "910 740" ] || fail "inner area at 120 dpi is $(inner_size "$MAIN_WIN")"
shot "$MAIN_WIN" "$WORK/start120.png"
out=$("$PROBE" stretched "$WORK/start120.png" "$RESOURCES/scene.png" 50 120 711 481) ||
  fail "the scene is not drawn into Image1's scaled box: $out"
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing ended with exit code $EXIT_CODE"
echo "density: ok"
