#!/usr/bin/env bash
# Under a window manager (openbox): it places the windows, so a second instance does not
# open on top of the first; and it offers the failure box neither maximising nor resizing,
# which it reads from the box's hints.
. "$(dirname "$0")/lib.sh"
command -v openbox >/dev/null || fail "openbox is missing: bash scripts/install-deps.sh test"
start_x
openbox >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill "$OPENBOX_PID" 2>/dev/null || true; cleanup' EXIT
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
wait_for 5 "openbox to start" wm_ready

mkdir "$WORK/run"
cp "$EXAMPLES/yellowcar.png" "$WORK/run/"
# window_of PID: sets WIN to the window called Form2 of the process PID.
window_of() {
  WIN=$(xdotool search --all --onlyvisible --pid "$1" --name '^Form2$' 2>/dev/null | head -n1 || true)
  [ -n "$WIN" ]
}
position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
(cd "$WORK/run" && exec "$APP") >"$WORK/second.out" 2>&1 &
SECOND_PID=$!
trap 'kill "$SECOND_PID" "$OPENBOX_PID" 2>/dev/null || true; cleanup' EXIT
WIN=""
wait_for 10 "the first instance's window" window_of "$SECOND_PID"
first=$WIN
start_app "$WORK/run"
wait_for 10 "the second instance's window" window_of "$APP_PID"
MAIN_WIN=$WIN
[ "$(position "$first")" != "$(position "$MAIN_WIN")" ] ||
  fail "the second instance opened on top of the first, at $(position "$MAIN_WIN")"

# The failure box: a missing picture after a vehicle is chosen.
keys "$MAIN_WIN" Tab Up
click "$MAIN_WIN" 368 548
sleep 0.5
rm -f "$WORK/run/yellowcar.png"
click "$MAIN_WIN" 368 548
box=""
failure_box_found() {
  box=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^dashboard$' 2>/dev/null | head -n1 || true)
  [ -n "$box" ]
}
wait_for 5 "a failure box titled dashboard" failure_box_found
allowed() { xprop -id "$box" _NET_WM_ALLOWED_ACTIONS; }
wait_for 5 "openbox to manage the box" eval 'allowed | grep -q _NET_WM_ACTION_CLOSE'
# Openbox takes the minimise button off the frame as the Motif hints ask, yet keeps
# minimising among the allowed actions whatever a window asks: that is not checked here.
case $(allowed) in
  *MAXIMIZE* | *RESIZE*) fail "the box may be maximised or resized: $(allowed)" ;;
esac
keys "$box" Return
kill "$SECOND_PID"
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
echo "window manager: ok"
