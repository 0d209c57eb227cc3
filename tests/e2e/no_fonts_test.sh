#!/usr/bin/env bash
# On a system without any font (every font folder and font cache hidden in a private
# mount namespace) the window is drawn with the face that the program carries: the
# button's caption and the number field's text show, a press with a missing picture shows
# the failure box with its message, and closing ends with exit code 0.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/scarcity.sh"
use_namespace hidden

start_x
mkdir "$WORK/run"
start_app "$WORK/run"
expect_title "$MAIN_WIN" Form2 "without fonts"
expect_controls_drawn "without fonts"
expect_failure_box "without fonts"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing without fonts ended with exit code $EXIT_CODE"
echo "no fonts: ok"
