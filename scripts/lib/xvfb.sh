# The one way scripts and tests start a private X server (sourced). Xvfb picks a free
# display itself and writes its number to a descriptor (-displayfd), so that runs side by
# side never meet; it listens on no TCP port and does not reset when its last client
# leaves (a reset would wipe the settings a test puts on the root window). No window
# manager runs on it.

# xvfb_launch SCREEN LOG: starts Xvfb in the background with one screen as Xvfb writes it
# (WIDTHxHEIGHTxDEPTH), its output in LOG. Sets XVFB_PID, and XVFB_DISPLAY_FILE, where the
# display's number appears once the server is ready (see xvfb_ready).
xvfb_launch() {
  XVFB_DISPLAY=""
  XVFB_DISPLAY_FILE=$(mktemp)
  Xvfb -displayfd 9 -noreset -nolisten tcp -screen 0 "$1" 9>"$XVFB_DISPLAY_FILE" >"$2" 2>&1 &
  XVFB_PID=$!
}

# Whether the server started by xvfb_launch is ready; then XVFB_DISPLAY is its display
# (":N"). Returns 1 while it is starting, 2 when it ended instead.
xvfb_ready() {
  [ -n "$XVFB_DISPLAY" ] && return 0
  if [ -s "$XVFB_DISPLAY_FILE" ]; then
    XVFB_DISPLAY=":$(head -n1 "$XVFB_DISPLAY_FILE")"
    rm -f "$XVFB_DISPLAY_FILE"
    return 0
  fi
  kill -0 "$XVFB_PID" 2>/dev/null || return 2
  return 1
}

# xvfb_start SCREEN LOG: xvfb_launch, then waits up to ten seconds for the server. Sets
# XVFB_DISPLAY on success; prints LOG to standard error and returns 1 otherwise.
xvfb_start() {
  xvfb_launch "$1" "$2"
  local status
  for _ in $(seq 200); do
    xvfb_ready && return 0
    status=$?
    [ "$status" -eq 2 ] && break
    sleep 0.05
  done
  echo "Xvfb did not start:" >&2
  cat "$2" >&2 2>/dev/null
  xvfb_stop
  return 1
}

# Ends the server started by xvfb_launch, if any, and removes what it left.
xvfb_stop() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  fi
  [ -n "${XVFB_DISPLAY_FILE:-}" ] && rm -f "$XVFB_DISPLAY_FILE"
  return 0
}
