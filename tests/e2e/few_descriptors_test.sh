#!/usr/bin/env bash
# With only 6 or 5 descriptors (the standard streams and SDL's two connections to the
# display take all but one, or all, of them) the window has its title, its controls are
# drawn, a press with a missing picture shows the failure box with its message, closing
# ends with exit code 0, and the font caches are left as they were.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/scarcity.sh"

start_x
mkdir "$WORK/run"
for limit in 6 5; do
  use_namespace shown -n "$limit"
  start_app "$WORK/run"
  expect_title "$MAIN_WIN" Form2 "with $limit descriptors"
  expect_controls_drawn "with $limit descriptors"
  expect_failure_box "with $limit descriptors"
  "$XTOOL" close "$MAIN_WIN"
  wait_exit 5
  [ "$EXIT_CODE" -eq 0 ] || fail "closing with $limit descriptors ended with exit code $EXIT_CODE"
  expect_caches_unchanged
done
echo "few descriptors: ok"
