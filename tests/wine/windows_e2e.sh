#!/usr/bin/env bash
# The Windows program end to end under Wine: its window at two densities, the vehicle
# shown after Tab, Up, Tab, Space, the failure box (the system's message box) for a
# missing file, a folder and a file that another program writes, with the program running
# on, the decimal separator of the user's settings, and Alt+F4 ending it with exit code 0.
#   windows_e2e.sh BUILD_DIR SOURCE_DIR
# WINEPREFIX set and its server running, started on the X server of DISPLAY: a private
# one without a window manager, as Wine's desktop lives on the display it was started on.
set -euo pipefail
BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
source "$SOURCE/tests/wine/wine_env.sh"
source "$SOURCE/tests/e2e/waits.sh"
APP="$BUILD/src/app/dashboard.exe"
PROBE="$BUILD/tests/wine/wine_probe.exe"

[ -n "${DISPLAY:-}" ] || { echo "windows_e2e.sh: DISPLAY is not set" >&2; exit 2; }
WORK=$(mktemp -d)
APP_PID=""
HOLDER_PID=""
INTERNATIONAL='HKCU\Control Panel\International'
# The user's decimal separator as the prefix had it, set again at the end.
SAVED_DECIMAL=$("$WINE64" reg query "$INTERNATIONAL" /v sDecimal 2>/dev/null | tr -d '\r' |
  awk '$1 == "sDecimal" { print $3 }')
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$HOLDER_PID" ] && kill "$HOLDER_PID" 2>/dev/null || true
  wine_set_density 96 2>/dev/null || true
  wine_reg "$INTERNATIONAL" sDecimal REG_SZ "${SAVED_DECIMAL:-.}" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- program output ---" >&2
  cat "$WORK/app.out" "$WORK/app.err" >&2 2>/dev/null || true
  local shot="${E2E_ARTIFACTS:-/tmp}/windows-e2e-failure-$$.png"
  import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
  exit 1
}

probe() { "$WINE64" "$PROBE" "$@" 2>/dev/null | tr -d '\r'; }
has_window() { probe window "$1" >/dev/null; }
lacks_window() { ! has_window "$1"; }
is_enabled() { probe enabled "$1" >/dev/null; }
is_disabled() { ! is_enabled "$1"; }
is_active() { [ "$(probe active)" = "$1" ]; }

# The inner area of Form2 on the screen: sets X0 Y0 W H.
read_form() {
  read -r X0 Y0 W H < <(probe window Form2) || fail "no window Form2"
}

# start_app DIR: starts the program with DIR as its current directory and waits for its
# window to be drawn.
start_app() {
  (cd "$1" && exec "$WINE64" "$APP") >"$WORK/app.out" 2>"$WORK/app.err" &
  APP_PID=$!
  wait_for 30 "the window Form2" has_window Form2
  read_form
  wait_for 10 "the first frame" first_frame_shown
}

first_frame_shown() {
  import -window root "$WORK/frame.png" 2>/dev/null &&
    [ "$(pixel "$WORK/frame.png" $((X0 + 2)) $((Y0 + 2)))" = "240 240 240" ]
}

# keys KEY...: typed through the X server's test extension into the focused window.
keys() { xdotool key --delay 50 "$@"; }

# The full name under which the program sees "yellowcar.png" in the folder DIR.
picture_path() { printf '%s\\yellowcar.png' "$("$WINE64" winepath -w "$1" 2>/dev/null | tr -d '\r')"; }

# expect_failure_box TEXT: the failure box "dashboard" opens as the system's message box
# (class "#32770") over Form2, which owns it and takes no input meanwhile; it says TEXT
# beside the stop icon and has one button, OK. (Wine's message box doesn't copy its text
# at Ctrl+C as Windows' does, so that is not asked here.)
expect_failure_box() {
  local text=$1
  wait_for 10 "the failure box" has_window dashboard
  local class
  class=$(probe class dashboard)
  [ "$class" = "#32770" ] || fail "the failure box is a window of class '$class', not the system's message box"
  [ "$(probe owner dashboard)" = "Form2" ] || fail "the failure box is not owned by Form2"
  [ "$(probe text dashboard)" = "$text" ] ||
    fail "the failure box says '$(probe text dashboard)', expected '$text'"
  [ "$(probe buttons dashboard)" = "OK" ] || fail "the failure box's buttons: $(probe buttons dashboard)"
  wait_for 5 "Form2 to be disabled under the box" is_disabled Form2
  wait_for 5 "the failure box to be active" is_active dashboard
  # The stop icon: a red disc with a white cross.
  local ix iy iw ih
  read -r ix iy iw ih < <(probe icon dashboard) || fail "the failure box shows no icon"
  import -window root "$WORK/box.png"
  local red
  red=$(convert "$WORK/box.png" -crop "${iw}x${ih}+${ix}+${iy}" +repage \
    -fx '(r > 0.6 && g < 0.4 && b < 0.4) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:)
  [ "$red" -gt $((iw * ih / 5)) ] || fail "the failure box's icon is not the stop icon ($red red pixels)"
}

# close_failure_box: OK by Enter; then Form2 is active again and takes input, and the
# program runs on.
close_failure_box() {
  keys Return
  wait_for 10 "the failure box to close" lacks_window dashboard
  wait_for 5 "Form2 to take input again" is_enabled Form2
  wait_for 5 "Form2 to be active again" is_active Form2
  kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the failure box"
}

# 1. At 96 dpi: the inner area of the description, the scene in its box, the vehicle
# after Tab, Up, Space (the field steps from 0 to 1).
wine_set_density 96
start_app "$SOURCE/examples"
[ "$W $H" = "728 592" ] || fail "inner area at 96 dpi is $W x $H, expected 728 x 592"
import -window root "$WORK/start.png"
# Outside every box the window shows the button face; inside the scene's box, the scene.
[ "$(pixel "$WORK/start.png" $((X0 + 20)) $((Y0 + 300)))" = "240 240 240" ] ||
  fail "the margin left of the scene is not the button face"
[ "$(pixel "$WORK/start.png" $((X0 + 300)) $((Y0 + 400)))" != "240 240 240" ] ||
  fail "the scene's box shows nothing"
# yellow_in_box FILE: how many pixels of Image3's box are the vehicle's yellow.
yellow_in_box() {
  convert "$1" -crop "145x89+$((X0 + 264))+$((Y0 + 96))" +repage \
    -fx '(r > 0.75 && g > 0.55 && b < 0.35) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}
[ "$(yellow_in_box "$WORK/start.png")" -eq 0 ] || fail "the vehicle's box is not empty at start"
keys Tab Up Tab space
vehicle_shown() {
  import -window root "$WORK/vehicle.png" 2>/dev/null && [ "$(yellow_in_box "$WORK/vehicle.png")" -gt 1000 ]
}
wait_for 10 "the vehicle in its box" vehicle_shown
cp "$WORK/vehicle.png" "${E2E_ARTIFACTS:-/tmp}/windows-vehicle.png" 2>/dev/null || true
keys alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 ended the program with exit code $EXIT_CODE"
echo "ok: 728 x 592 at 96 dpi, the scene, the vehicle, Alt+F4 ends with 0"

# 2. A missing file: the failure box titled after the executable, with the system's text
# for the missing file and a full stop, owned by the main window, which takes no input
# while it is open and runs on after OK.
mkdir "$WORK/empty"
start_app "$WORK/empty"
keys Tab Up Tab space
expect_failure_box "Cannot open file \"$(picture_path "$WORK/empty")\". $(probe error-text 2)."
import -window root "${E2E_ARTIFACTS:-/tmp}/windows-failure-box.png" 2>/dev/null || true
close_failure_box
keys alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 after a failure ended with exit code $EXIT_CODE"
echo "ok: the system's failure box 'dashboard' over Form2, the program runs on, then ends with 0"

# 2a. A folder under the picture's name, then the picture held open for writing by
# another program: each fails to open with the system's own text. Once the writer is
# gone, the picture loads.
mkdir -p "$WORK/odd/yellowcar.png"
start_app "$WORK/odd"
keys Tab Up Tab space
expect_failure_box "Cannot open file \"$(picture_path "$WORK/odd")\". $(probe error-text 5)."
close_failure_box
rmdir "$WORK/odd/yellowcar.png"
cp "$SOURCE/examples/yellowcar.png" "$WORK/odd/"
"$WINE64" "$PROBE" hold "$WORK/odd/yellowcar.png" >"$WORK/holder.out" 2>&1 &
HOLDER_PID=$!
wait_for 10 "the other program to hold the picture open" grep -q held "$WORK/holder.out"
keys space
expect_failure_box "Cannot open file \"$(picture_path "$WORK/odd")\". $(probe error-text 32)."
close_failure_box
kill "$HOLDER_PID"
wait "$HOLDER_PID" 2>/dev/null || true
HOLDER_PID=""
keys space
wait_for 10 "the vehicle in its box" vehicle_shown
keys alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 after the open failures ended with exit code $EXIT_CODE"
echo "ok: a folder and a file another program writes fail in the system's words; the picture loads after"

# 2b. The decimal separator is the one of the user's settings, here a comma that the
# user chose for an English locale: typed after the 1, it is accepted (Backspace takes
# it away again), and the full stop is refused, so the field reads 1 and the press shows
# the vehicle. Were the separator the full stop, the field would read "." instead.
wine_reg "$INTERNATIONAL" sDecimal REG_SZ ,
start_app "$SOURCE/examples"
keys Tab Up End comma BackSpace period Tab space
wait_for 10 "the vehicle after 1, Backspace and a refused full stop" vehicle_shown
keys alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 ended the program with exit code $EXIT_CODE"
wine_reg "$INTERNATIONAL" sDecimal REG_SZ "${SAVED_DECIMAL:-.}"
echo "ok: the user's decimal separator (a comma) is typed, the full stop refused"

# 3. At 144 dpi the window and everything in it are half as large again.
wine_set_density 144
start_app "$SOURCE/examples"
[ "$W $H" = "1092 888" ] || fail "inner area at 144 dpi is $W x $H, expected 1092 x 888"
import -window root "${E2E_ARTIFACTS:-/tmp}/windows-144dpi.png" 2>/dev/null || true
keys alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 at 144 dpi ended with exit code $EXIT_CODE"
echo "ok: 1092 x 888 at 144 dpi"
