#!/usr/bin/env bash
# The real program and its real accessibility plugin on a private session bus with Debian's
# at-spi2-core (run under dbus-run-session, on a private X server). With assistive
# technology off, the program loads none of the accessibility libraries; turned on while
# it runs, or before it starts, it loads them. Either way it idles without using the
# processor (it sleeps until the display, the signals or a bus have something) and ends on
# SIGTERM with 0.
#   accessibility_program_test.sh DASHBOARD EXAMPLES_DIR   (on an X display)
set -euo pipefail
APP=$1
EXAMPLES=$2

# The session is the test's own: its bus, and the settings, caches and runtime folder that
# the accessibility bus's launcher reads and writes, so that the user's own stay as they are.
if [ -z "${ACCESSIBILITY_TEST_SESSION:-}" ]; then
  session=$(mktemp -d)
  mkdir -m 700 "$session/runtime"
  code=0
  ACCESSIBILITY_TEST_SESSION=1 GSETTINGS_BACKEND=memory XDG_CACHE_HOME="$session/cache" \
    XDG_CONFIG_HOME="$session/config" XDG_RUNTIME_DIR="$session/runtime" \
    dbus-run-session -- bash "$0" "$@" || code=$?
  rm -rf "$session"
  exit "$code"
fi

# What a program may use when idle in 2 s, as the end-to-end tests allow.
MAX_CPU_MS=200
TICKS_PER_SECOND=$(getconf CLK_TCK)
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "standard error: $(cat "$work/err" 2>/dev/null)" >&2
  exit 1
}

set_enabled() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    "variant:boolean:$1" >/dev/null
}
# The plugin, ATK or the accessibility bus's client library in the program's memory.
accessibility_loaded() { grep -qE 'libdashboard-accessibility|libatk|libatspi' "/proc/$pid/maps"; }
wait_until() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.05
  done
  fail "waited 10 s in vain for $what"
}
start() {
  (cd "$EXAMPLES" && exec "$APP") >"$work/out" 2>"$work/err" &
  pid=$!
  wait_until "the window" xdotool search --pid "$pid" >/dev/null
}
# The program's own connection to the session bus, which its watch of the accessibility
# status makes once its loop runs.
on_session_bus() {
  local name
  for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
    [ "$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
      awk '/uint32/ {print $2}')" = "$pid" ] && return 0
  done
  return 1
}
# The program as an application on the accessibility bus, as a screen reader finds it: its
# bridge is registered and served.
on_accessibility_bus() {
  /usr/bin/python3 -c '
import sys
import pyatspi
pid = int(sys.argv[1])
desktop = pyatspi.Registry.getDesktop(0)
sys.exit(0 if any(a is not None and a.get_process_id() == pid for a in desktop) else 1)
' "$pid" 2>/dev/null
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
expect_idle() {
  local before after
  before=$(cpu_ticks)
  sleep 2
  after=$(cpu_ticks)
  local cpu_ms=$(((after - before) * 1000 / TICKS_PER_SECOND))
  [ "$cpu_ms" -lt "$MAX_CPU_MS" ] || fail "the idle program used $cpu_ms ms of processor time in 2 s $1"
  echo "idle $1: $cpu_ms ms of processor time in 2 s"
}
expect_end() {
  kill -TERM "$pid"
  local code=0
  wait "$pid" || code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "SIGTERM ended the program with $code $1"
}

# Off: the launcher runs and says so.
set_enabled false
start
# Time enough, once its watch is connected, for the answer to arrive and be acted on.
wait_until "the program's watch on the session bus" on_session_bus
sleep 1
accessibility_loaded && fail "accessibility libraries loaded while it is off"
expect_idle "with assistive technology off"
# Turned on while the program runs.
set_enabled true
wait_until "the accessibility plugin to load" accessibility_loaded
wait_until "the application on the accessibility bus" on_accessibility_bus
expect_idle "with assistive technology turned on while it ran"
expect_end "with assistive technology on"

# On before the start.
start
wait_until "the accessibility plugin to load" accessibility_loaded
wait_until "the application on the accessibility bus" on_accessibility_bus
expect_idle "with assistive technology on from the start"
expect_end "with assistive technology on from the start"
[ -s "$work/err" ] && fail "the program said something on standard error"
echo "accessibility_program: ok"
