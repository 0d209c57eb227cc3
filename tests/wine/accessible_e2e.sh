#!/usr/bin/env bash
# The Windows program as a screen reader meets it under Wine: a client of MSAA
# (accessible_client.cc) finds the button and the field of Form2 by role and name, reads
# the field's value and the places of the boxes, hears the focus move on Tab and the value
# change when it sets 1, and presses the button by its default action; then the vehicle is
# on the screen, and Alt+F4 ends the program with 0. Without the picture, the same press
# opens the system's failure box without holding the client, and the program runs on.
#   accessible_e2e.sh BUILD_DIR SOURCE_DIR
# WINEPREFIX set and its server running, started on the X server of DISPLAY (see
# windows_e2e.sh).
set -euo pipefail
BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
source "$SOURCE/tests/wine/wine_env.sh"
source "$SOURCE/tests/e2e/waits.sh"
APP="$BUILD/src/app/dashboard.exe"
PROBE="$BUILD/tests/wine/wine_probe.exe"
CLIENT="$BUILD/tests/wine/wine_accessible_client.exe"

[ -n "${DISPLAY:-}" ] || { echo "accessible_e2e.sh: DISPLAY is not set" >&2; exit 2; }
WORK=$(mktemp -d)
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- program output ---" >&2
  cat "$WORK/app.out" "$WORK/app.err" >&2 2>/dev/null || true
  local shot="${E2E_ARTIFACTS:-/tmp}/windows-accessible-failure-$$.png"
  import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
  exit 1
}

probe() { "$WINE64" "$PROBE" "$@" 2>/dev/null | tr -d '\r'; }
has_window() { probe window "$1" >/dev/null; }
first_frame_shown() {
  import -window root "$WORK/frame.png" 2>/dev/null &&
    [ "$(pixel "$WORK/frame.png" $((X0 + 2)) $((Y0 + 2)))" = "240 240 240" ]
}
# How many pixels of Image3's box are the vehicle's yellow (96 dpi).
yellow_in_box() {
  convert "$1" -crop "145x89+$((X0 + 264))+$((Y0 + 96))" +repage \
    -fx '(r > 0.75 && g > 0.55 && b < 0.35) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

# The program in the examples folder, where it finds yellowcar.png.
wine_set_density 96
(cd "$SOURCE/examples" && exec "$WINE64" "$APP") >"$WORK/app.out" 2>"$WORK/app.err" &
APP_PID=$!
wait_for 30 "the window Form2" has_window Form2
read -r X0 Y0 W H < <(probe window Form2) || fail "no window Form2"
[ "$W $H" = "728 592" ] || fail "inner area at 96 dpi is $W x $H, expected 728 x 592"
wait_for 10 "the first frame" first_frame_shown
import -window root "$WORK/start.png"
[ "$(yellow_in_box "$WORK/start.png")" -eq 0 ] || fail "the vehicle's box is not empty at start"

"$WINE64" "$CLIENT" 2>"$WORK/client.err" | tr -d '\r' || {
  cat "$WORK/client.err" >&2
  fail "the screen reader's client failed"
}

vehicle_shown() {
  import -window root "$WORK/vehicle.png" 2>/dev/null && [ "$(yellow_in_box "$WORK/vehicle.png")" -gt 1000 ]
}
wait_for 10 "the vehicle in its box" vehicle_shown
xdotool key --delay 50 alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 ended the program with exit code $EXIT_CODE"
echo "ok: a screen reader's client finds, reads and works Form2; the vehicle is shown; Alt+F4 ends with 0"

# Without the picture the press opens the failure box: the client's call has returned
# before, and the box is the system's, closed here by Enter; the program runs on.
mkdir "$WORK/empty"
(cd "$WORK/empty" && exec "$WINE64" "$APP") >"$WORK/app.out" 2>"$WORK/app.err" &
APP_PID=$!
wait_for 30 "the window Form2" has_window Form2
read -r X0 Y0 W H < <(probe window Form2) || fail "no window Form2"
wait_for 10 "the first frame" first_frame_shown
"$WINE64" "$CLIENT" missing 2>"$WORK/client.err" | tr -d '\r' || {
  cat "$WORK/client.err" >&2
  fail "the screen reader's client failed with the picture missing"
}
lacks_box() { ! has_window dashboard; }
xdotool key --delay 50 Return
wait_for 10 "the failure box to close" lacks_box
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the failure box"
xdotool key --delay 50 alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 after the failure box ended the program with exit code $EXIT_CODE"
echo "ok: a press by a screen reader that fails opens the system's failure box without holding the reader"
