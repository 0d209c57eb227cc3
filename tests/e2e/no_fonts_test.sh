#!/usr/bin/env bash
# On a system without any font (every font folder and font cache hidden in a private
# mount namespace) the window is drawn with the face that the program carries: the
# button's caption and the number field's text show, a press with a missing picture shows
# the failure box with its message, and closing ends with exit code 0. A start short of
# memory shows the last resort's box, its report drawn with the same face.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/scarcity.sh"
use_namespace hidden

start_x
mkdir "$WORK/run"
start_app "$WORK/run"
peak=$(awk '/^VmPeak:/ {print $2}' "/proc/$APP_PID/status")
expect_title "$MAIN_WIN" Form2 "without fonts"
expect_controls_drawn "without fonts"
expect_failure_box "without fonts"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing without fonts ended with exit code $EXIT_CODE"

# The last resort's box, for a start short of memory, tells its report in the same face.
last_resort_box_found() {
  box=$("$XTOOL" find "Application Error" 2>/dev/null || true)
  [ -n "$box" ] || ! kill -0 "$APP_PID" 2>/dev/null && return 0
  # A start that came through after all is closed again.
  if main_window_found && first_frame_shown; then "$XTOOL" close "$MAIN_WIN"; fi
  return 1
}
seen=""
for below in 512 1024 1536 2048 2560 3072; do
  use_namespace hidden -v $((peak - below))
  (cd "$WORK/run" && exec "$APP") >"$WORK/app.out" 2>"$WORK/app.err" &
  APP_PID=$!
  box=""
  wait_for 10 "a start within $((peak - below)) KiB to end or fail" last_resort_box_found
  if [ -n "$box" ]; then
    expect_report_in_box "$box" "the last resort without fonts"
    keys "$box" Return
    wait_exit 5
    [ "$EXIT_CODE" -eq 1 ] || fail "the last resort without fonts ended with exit code $EXIT_CODE"
    seen=yes
    break
  fi
  wait_exit 5
  # Came through after all, or ended without a box: a little less memory then.
  [ "$EXIT_CODE" -eq 0 ] || [ "$EXIT_CODE" -eq 1 ] || fail "a start ended with exit code $EXIT_CODE"
done
[ -n "$seen" ] || fail "no start short of memory came to the last resort's box"
echo "no fonts: ok"
