#!/usr/bin/env bash
# On displays of other depths than 24 bits the window is drawn all the same. At 30 bits
# (whose default visual SDL can't draw into, but which offers visuals of 8 bits a channel)
# every colour is as at 24 bits. At 8 bits, where no visual can show the pictures' colours
# exactly, the picture must still read as the same: a dark scene, a light window around it,
# and a green ACC tile.
. "$(dirname "$0")/lib.sh"

# --- 30 bits: the same checks, colour for colour, as the 24-bit start-up test.
XVFB_SCREEN=1280x1024x30 start_x
start_app "$EXAMPLES"
shot "$MAIN_WIN" "$WORK/deep.png"
expect_pixel "$WORK/deep.png" 5 5 "240 240 240" "window colour at 30 bits"
expect_pixel "$WORK/deep.png" 720 500 "240 240 240" "window colour at 30 bits"
expect_pixel "$WORK/deep.png" 660 320 "0 176 80" "the ACC tile's arrow at 30 bits"
"$PROBE" stretched "$WORK/deep.png" "$RESOURCES/modes.png" 607 96 108 385 >/dev/null ||
  "$PROBE" stretched "$WORK/deep.png" "$RESOURCES/modes.png" 609 96 106 385 >/dev/null ||
  fail "the strip at 30 bits differs: $("$PROBE" stretched "$WORK/deep.png" "$RESOURCES/modes.png" 607 96 108 385)"
out=$("$PROBE" stretched "$WORK/deep.png" "$RESOURCES/scene.png" 40 96 569 385) ||
  fail "the scene at 30 bits differs: $out"
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "at 30 bits closing ended with exit code $EXIT_CODE"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""

# --- 8 bits: Xvfb offers 8-bit visuals only.
XVFB_SCREEN=1280x1024x8 start_x
(cd "$EXAMPLES" && exec "$APP") >"$WORK/app.out" 2>"$WORK/app.err" &
APP_PID=$!
MAIN_WIN=""
wait_for 10 "a window called Form2" main_window_found

# brightness FILE W H X Y: the mean grey level (0 to 1) of the box.
brightness() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray -format "%[fx:mean]" info:
}
# The ACC tile's arrow green to the eye: green strong, and well above red and blue.
acc_green() {
  shot "$MAIN_WIN" "$WORK/shallow.png" 2>/dev/null || return 1
  local r g b
  read -r r g b <<<"$(pixel "$WORK/shallow.png" 660 320)"
  [ "$g" -ge 128 ] && [ "$g" -ge $((r + 64)) ] && [ "$g" -ge $((b + 64)) ]
}
wait_for 10 "the ACC tile's arrow to show green at 8 bits" acc_green
# The scene is a night road: at 24 bits its mean grey is about 0.03.
scene=$(brightness "$WORK/shallow.png" 569 385 40 96)
awk -v v="$scene" 'BEGIN { exit !(v < 0.1) }' || fail "the scene at 8 bits is not dark: mean grey $scene"
margin=$(brightness "$WORK/shallow.png" 30 80 2 2)
awk -v v="$margin" 'BEGIN { exit !(v > 0.8) }' || fail "the window at 8 bits is not light: mean grey $margin"
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "at 8 bits closing ended with exit code $EXIT_CODE"
echo "depth: ok"
