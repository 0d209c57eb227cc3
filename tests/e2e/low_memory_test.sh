#!/usr/bin/env bash
# With too little memory the program either starts, drawn, and ends with exit code 0 when
# closed, or ends through the last resort with exit code 1 (its box answered, or no box
# where not even that could be had) - never by a signal - and leaves the font caches as
# they were. Where a start runs out of memory varies from start to start (the layout of
# the address space is random), so each of many limits, from the least in which the
# program's libraries load to a little above what a start takes, is tried several times.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/scarcity.sh"
STARTS=${LOW_MEMORY_STARTS:-8}
use_namespace shown

start_x
mkdir "$WORK/run"

# The least address space, in KiB, in which the program runs at all: its libraries load
# and it answers --version.
answers_within() {
  sh -c "ulimit -v $1 && exec \"\$0\" --version" "$REAL_APP" >/dev/null 2>&1
}
low=4096
high=1048576
answers_within "$high" || fail "the program doesn't answer --version within $high KiB"
while [ $((high - low)) -gt 256 ]; do
  middle=$(((low + high) / 2))
  if answers_within "$middle"; then high=$middle; else low=$middle; fi
done
least=$high

# What a start takes at its peak, once its first frame is on the screen.
start_app "$WORK/run"
peak=$(awk '/^VmPeak:/ {print $2}' "/proc/$APP_PID/status")
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "a start without a limit ended with exit code $EXIT_CODE"
[ "$peak" -gt "$least" ] || fail "a start takes $peak KiB, less than its libraries ($least KiB)"

# One start under the current limit, seen through to its end: the main window closed once
# it is drawn, a failure box or the last resort's answered. Counts how it went.
started=0
last_resort=0
one_start() {
  local what=$1 state="" deadline
  (cd "$WORK/run" && exec "$APP") >"$WORK/app.out" 2>"$WORK/app.err" &
  APP_PID=$!
  MAIN_WIN=""
  deadline=$((SECONDS + 20))
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: the start didn't end within 20 s"
    local box
    box=$("$XTOOL" find "Application Error" 2>/dev/null || true)
    if [ -n "$box" ] && [ "$boxes_read" -ge 1 ]; then
      state=last_resort
      keys "$box" Return 2>/dev/null || true
    elif [ -n "$box" ]; then
      # The first box at each limit is read: it tells its report in ink.
      expect_report_in_box "$box" "$what: the last resort's box"
      state=last_resort
      boxes_read=$((boxes_read + 1))
      keys "$box" Return 2>/dev/null || true
    elif box=$("$XTOOL" find dashboard 2>/dev/null) && [ -n "$box" ]; then
      # A failure after the start is reported as any other, and the program runs on.
      keys "$box" Return 2>/dev/null || true
    elif [ "$state" != closing ] && MAIN_WIN=$("$XTOOL" find Form2 2>/dev/null) &&
      [ -n "$MAIN_WIN" ] && shot_of "$MAIN_WIN" "$WORK/frame.png" 2>/dev/null &&
      [ "$(pixel "$WORK/frame.png" 2 2)" = "240 240 240" ]; then
      expect_controls_drawn "$what"
      state=closing
      "$XTOOL" close "$MAIN_WIN" 2>/dev/null || true
    fi
    sleep 0.05
  done
  wait_exit 1
  case "$state:$EXIT_CODE" in
    closing:0) started=$((started + 1)) ;;
    last_resort:1) last_resort=$((last_resort + 1)) ;;
    :1)
      # Ended before any window: the report stands on standard error alone.
      [ -s "$WORK/app.err" ] || fail "$what: exit code 1 without a word on standard error"
      last_resort=$((last_resort + 1))
      ;;
    *) fail "$what: ended with exit code $EXIT_CODE (${state:-before any window})" ;;
  esac
}

# Two limits far below a start's need, where it fails early, then a close band just
# below it in small steps: there the start fails only at its last steps (the window
# drawn, its font face opened), and there it used to crash.
limits="$least $(((least + peak) / 2))"
for below in $(seq 768 -64 -128); do limits="$limits $((peak - below))"; done
for limit in $limits; do
  use_namespace shown -v "$limit"
  boxes_read=0
  for i in $(seq "$STARTS"); do one_start "start $i within $limit KiB"; done
  expect_caches_unchanged
done
echo "starts: $started drawn and closed, $last_resort through the last resort" \
  "(libraries $least KiB, a start $peak KiB)"
[ "$started" -gt 0 ] || fail "no start came through at any limit"
[ "$last_resort" -gt 0 ] || fail "no start ran out of memory at any limit"
echo "low memory: ok"
