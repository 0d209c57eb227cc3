# Shared helpers for the end-to-end tests: a private X server, the application started in
# a directory of the test's choice, and checks on windows and screenshots.
# Each test script sources this file with: APP (the dashboard binary), XTOOL, EXAMPLES.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/waits.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK" "${XVFB_DISPLAY_FILE:-}"
}
trap cleanup EXIT

# The application's standard output and error so far, for a failure's report.
app_output() {
  printf 'standard output: %s\nstandard error: %s' "$(cat "$WORK/app.out" 2>/dev/null)" \
    "$(cat "$WORK/app.err" 2>/dev/null)"
}

fail() {
  echo "FAIL: $*" >&2
  # Whatever the application said is kept with the failure, whichever check failed.
  if [ -s "$WORK/app.out" ] || [ -s "$WORK/app.err" ]; then
    echo "--- application output ---" >&2
    app_output >&2
    echo >&2
  fi
  if [ -n "${DISPLAY:-}" ]; then
    local shot="${E2E_ARTIFACTS:-/tmp}/e2e-failure-$$.png"
    import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
  fi
  exit 1
}

# Starts a private X server (no window manager) and exports DISPLAY. XVFB_SCREEN chooses
# its screen as Xvfb writes it (width x height x depth); 1600x1200x24 unless set.
start_x() {
  xvfb_launch "${XVFB_SCREEN:-1600x1200x24}" "$WORK/xvfb.log"
  wait_for 5 "Xvfb to start" x_started
  export DISPLAY="$XVFB_DISPLAY"
}

# Whether Xvfb has written its display's number; fails the test when it ended instead.
x_started() {
  local status=0
  xvfb_ready || status=$?
  [ "$status" -eq 2 ] && fail "Xvfb ended at its start: $(cat "$WORK/xvfb.log")"
  [ "$status" -eq 0 ]
}

# start_app DIR: starts the application with DIR as its current directory.
start_app() {
  (cd "$1" && exec "$APP") >"$WORK/app.out" 2>"$WORK/app.err" &
  APP_PID=$!
  MAIN_WIN=""
  wait_for 10 "a window called Form2" main_window_found
  # The first frame is on the screen once the margin shows the button face.
  wait_for 10 "the first frame" first_frame_shown
}

# Sets MAIN_WIN to the window called Form2, when there is one.
main_window_found() {
  MAIN_WIN=$("$XTOOL" find Form2 2>/dev/null || true)
  [ -n "$MAIN_WIN" ]
}

first_frame_shown() {
  shot "$MAIN_WIN" "$WORK/first-frame.png" 2>/dev/null &&
    [ "$(pixel "$WORK/first-frame.png" 2 2)" = "240 240 240" ]
}

# load_under_way FILE: whether the application holds FILE open and has read past its first
# MiB (the file's read position, as the kernel shows it), so that a load of it is going on.
load_under_way() {
  local fd position
  for fd in /proc/"$APP_PID"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] || continue
    position=$(awk '$1 == "pos:" {print $2}' /proc/"$APP_PID"/fdinfo/"${fd##*/}" 2>/dev/null)
    [ "${position:-0}" -gt 1048576 ] && return 0
  done
  return 1
}

# Sets `box` to the failure box, titled by the executable's name, when there is one.
failure_box_found() {
  box=$("$XTOOL" find dashboard 2>/dev/null || true)
  [ -n "$box" ]
}

# inner_size WINDOW: prints "W H" of the window's inner area.
inner_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'
}

# shot WINDOW FILE: a screenshot of the window's inner area.
shot() {
  import -window "$1" "$2"
}

# expect_pixel FILE X Y "R G B" WHAT
expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) is $got, expected $4"
}

# click WINDOW X Y: a left click at inner-area coordinates.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# keys WINDOW KEY...: focuses the window and types the keys through the X server's test
# extension, as a keyboard would.
keys() {
  local win=$1
  shift
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool key --delay 30 "$@"
}
