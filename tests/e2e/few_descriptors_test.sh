#!/usr/bin/env bash
# With only 6 or 5 descriptors (the standard streams and SDL's two connections to the
# display take all but one, or all, of them) the window has its title, its controls are
# drawn, a press with a missing picture shows the failure box with its message, closing
# ends with exit code 0, and the font caches are left as they were; with fonts or without.
# And losing the display ends the program with exit code 0, as with more descriptors.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/scarcity.sh"

start_x
mkdir "$WORK/run"
# The fonts shown, or hidden as well so that the program's own face must serve.
for case in "shown 6" "shown 5" "hidden 5"; do
  read -r fonts limit <<<"$case"
  what="with $limit descriptors, fonts $fonts"
  use_namespace "$fonts" -n "$limit"
  start_app "$WORK/run"
  expect_title "$MAIN_WIN" Form2 "$what"
  expect_controls_drawn "$what"
  expect_failure_box "$what"
  if [ "$case" = "hidden 5" ]; then
    # The last case: the display goes away, and the program ends as it does with more
    # descriptors, although it couldn't open the connection of its own.
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
    wait_exit 5
    [ "$EXIT_CODE" -eq 0 ] || fail "losing the display $what ended with exit code $EXIT_CODE"
    grep -q "the connection to the display was lost" "$WORK/app.err" ||
      fail "losing the display $what wasn't told on standard error"
    break
  fi
  "$XTOOL" close "$MAIN_WIN"
  wait_exit 5
  [ "$EXIT_CODE" -eq 0 ] || fail "closing $what ended with exit code $EXIT_CODE"
  [ "$fonts" = hidden ] || expect_caches_unchanged
done
echo "few descriptors: ok"
