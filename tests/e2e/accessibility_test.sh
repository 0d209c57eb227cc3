#!/usr/bin/env bash
# A screen reader's view of the program: on a private session bus with Debian's at-spi2-core,
# a client written with pyatspi finds the application, its window, button, field and
# pictures, reads and drives them, and hears their events. Twice, each in a session of its
# own: with assistive technology on before the program starts (at 96 pixels per inch, the
# whole round: focus, value, the button's action, the failure box and its OK), and turned on
# while the program already runs (at 144 pixels per inch).
set -euo pipefail
here=$(dirname "$0")

if [ "${1:-}" = "" ]; then
  # A session bus of our own for each round, and nothing of the caller's desktop. The bus
  # launcher keeps IsEnabled in the desktop's settings, which would outlive the test in the
  # user's dconf database (and reach the next round): here they live in memory, and any
  # file goes to a scratch home.
  unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE WAYLAND_DISPLAY
  for round in before-start while-running; do
    scratch=$(mktemp -d)
    mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/cache"
    status=0
    XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config \
      XDG_CACHE_HOME=$scratch/cache GSETTINGS_BACKEND=memory \
      dbus-run-session -- bash "$0" "$round" || status=$?
    rm -rf "$scratch"
    [ "$status" -eq 0 ] || exit "$status"
  done
  echo "accessibility: ok"
  exit 0
fi

round=$1
. "$here/lib.sh"

# Assistive technology on or off for this session, as a screen reader's settings say.
set_enabled() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    "variant:boolean:$1" >/dev/null || fail "could not set IsEnabled on the session's bus"
}

# client MODE: the pyatspi client, told where the window lies and what it may use.
client() {
  MAIN_WIN=$MAIN_WIN RUN_DIR=$WORK/run WORK=$WORK PROBE=$PROBE EXAMPLES=$EXAMPLES \
    timeout 90 /usr/bin/python3 "$here/accessibility_client.py" "$1" ||
    fail "the screen reader's checks failed ($round)"
}

start_x
mkdir "$WORK/run"
cp "$EXAMPLES/yellowcar.png" "$WORK/run/"
case "$round" in
  before-start)
    set_enabled true
    start_app "$WORK/run"
    client full
    ;;
  while-running)
    echo "Xft.dpi: 144" | xrdb -merge
    set_enabled false
    start_app "$WORK/run"
    client late
    ;;
esac

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing ended with exit code $EXIT_CODE ($round)"
# GLib and ATK report misuse on standard error and carry on: none is allowed.
! grep -E "CRITICAL|WARNING" "$WORK/app.err" || fail "the accessibility libraries complained ($round)"
echo "accessibility, $round: ok"
