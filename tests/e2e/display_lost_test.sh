#!/usr/bin/env bash
# When the X server goes away (the session ended), the application ends with 0 and says
# on standard error, in one line, that the display went away.
. "$(dirname "$0")/lib.sh"
start_x
start_app "$EXAMPLES"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "losing the display ended the application with $EXIT_CODE"
lines=$(grep -c "the connection to the display was lost" "$WORK/app.err" || true)
[ "$lines" -eq 1 ] || fail "expected one line about the lost display on standard error"
[ "$(wc -l <"$WORK/app.err")" -eq 1 ] || fail "more than one line on standard error"
echo "display lost: ok"
