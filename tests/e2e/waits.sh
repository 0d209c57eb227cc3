# Waiting and looking, shared by the end-to-end checks of the Linux and the Windows
# program. The caller defines `fail MESSAGE` and keeps the program it watches in APP_PID
# (empty when none).

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails the test naming
# WHAT when SECONDS pass first or the application ends meanwhile.
wait_for() {
  local seconds=$1 what=$2
  local tries=$((seconds * 20))
  shift 2
  until "$@"; do
    tries=$((tries - 1))
    [ $tries -ge 0 ] || fail "waited $seconds s in vain for $what"
    if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
      fail "the application ended while waiting for $what"
    fi
    sleep 0.05
  done
}

# wait_exit SECONDS: waits for the application to end and sets EXIT_CODE.
wait_exit() {
  local tries=$(($1 * 20))
  while kill -0 "$APP_PID" 2>/dev/null; do
    tries=$((tries - 1))
    [ $tries -ge 0 ] || fail "the application did not end within $1 s"
    sleep 0.05
  done
  set +e
  wait "$APP_PID"
  EXIT_CODE=$?
  set -e
  APP_PID=""
}

# pixel FILE X Y: prints "R G B" of one pixel of a screenshot.
pixel() {
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]" info:
}
