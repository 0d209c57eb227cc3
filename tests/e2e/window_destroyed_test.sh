#!/usr/bin/env bash
# Another program destroys the application's windows, as a misbehaving window manager or
# a tool like `xdotool windowclose` does. A destroyed failure box counts as answered: the
# application goes on and its main window takes input again. A destroyed main window ends
# the application with 0 and one line on standard error, whether it was idle, showing the
# failure box or in the middle of a long load. Each time the application is done within
# 2 s and uses next to no processor time meanwhile: an X error never ends it from inside
# Xlib, and nothing waits in a loop for news of a window that no longer exists.
. "$(dirname "$0")/lib.sh"
# An application that spins ignores the polite end that the usual clean-up sends.
trap '[ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null; cleanup' EXIT
start_x
mkdir "$WORK/empty" "$WORK/run"
"$PROBE" padded 6000 "$WORK/run/yellowcar.png"

TICKS_PER_SECOND=$(getconf CLK_TCK)
# At most this much processor time in the 2 s after a destroy; a spin takes all of it.
MAX_CPU_MS=200

# The application's user and system time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat" 2>/dev/null; }

# destroy_and_watch WINDOW WHAT: destroys WINDOW from another connection and watches the
# application for 2 s, or until it ends; fails when it used more than MAX_CPU_MS of
# processor time meanwhile (until its last moment alive, when it ended).
destroy_and_watch() {
  local before after now
  before=$(cpu_ticks)
  [ -n "$before" ] || fail "the application ended before $2 was destroyed"
  after=$before
  "$XTOOL" destroy "$1" || fail "$2 could not be destroyed"
  for _ in $(seq 40); do
    now=$(cpu_ticks) || true
    [ -n "$now" ] || break
    after=$now
    sleep 0.05
  done
  local cpu_ms=$(((after - before) * 1000 / TICKS_PER_SECOND))
  [ "$cpu_ms" -lt "$MAX_CPU_MS" ] ||
    fail "the application used $cpu_ms ms of processor time in the 2 s after $2 was destroyed"
}

# expect_end WHAT: the application ended with 0 within the 2 s watched, saying in one
# line that the main window was destroyed.
expect_end() {
  if kill -0 "$APP_PID" 2>/dev/null; then
    fail "the application still ran 2 s after $1"
  fi
  wait_exit 1
  [ "$EXIT_CODE" -eq 0 ] || fail "$1 ended the application with $EXIT_CODE"
  grep -q 'destroyed the window "Form2"' "$WORK/app.err" ||
    fail "$1: standard error does not say that the window was destroyed"
  [ "$(wc -l <"$WORK/app.err")" -eq 1 ] || fail "$1: more than one line on standard error"
}

box_shown() { box=$("$XTOOL" find dashboard 2>/dev/null); }
box_gone() { ! "$XTOOL" find dashboard >/dev/null 2>&1; }

# Failure boxes destroyed one after the other, with a box answered with Enter between
# some of them: each time the main window takes the next press.
start_app "$WORK/empty"
keys "$MAIN_WIN" Tab Up Tab
destroyed=0
for round in $(seq "${ROUNDS:-6}"); do
  keys "$MAIN_WIN" Return
  wait_for 20 "the failure box of round $round" box_shown
  if [ $((round % 3)) -eq 0 ]; then
    keys "$box" Return
  else
    destroy_and_watch "$box" "the failure box of round $round"
    kill -0 "$APP_PID" 2>/dev/null || fail "destroying the failure box of round $round ended the application"
    destroyed=$((destroyed + 1))
  fi
  wait_for 20 "the failure box of round $round to go" box_gone
done
lines=$(grep -c 'destroyed the window "dashboard"' "$WORK/app.err" || true)
[ "$lines" -eq "$destroyed" ] ||
  fail "$destroyed boxes destroyed, but standard error says so $lines times"
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing after the destroyed boxes gave exit code $EXIT_CODE"

# The main window destroyed while idle.
start_app "$WORK/empty"
destroy_and_watch "$MAIN_WIN" "the idle main window"
expect_end "destroying the idle main window"

# The main window destroyed while the failure box is open over it.
start_app "$WORK/empty"
keys "$MAIN_WIN" Tab Up Tab Return
wait_for 20 "the failure box" box_shown
destroy_and_watch "$MAIN_WIN" "the main window under the failure box"
expect_end "destroying the main window under the failure box"

# The main window destroyed in the middle of a load that would take seconds more.
start_app "$WORK/run"
keys "$MAIN_WIN" Tab Up Tab Return
wait_for 10 "the load to get under way" load_under_way "$WORK/run/yellowcar.png"
box_gone || fail "the load ended as soon as it began; it must last"
destroy_and_watch "$MAIN_WIN" "the main window during a load"
expect_end "destroying the main window during a load"
echo "window destroyed: ok"
