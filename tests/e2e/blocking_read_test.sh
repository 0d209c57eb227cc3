#!/usr/bin/env bash
# A picture file that is regular by its type but whose read waits for data (tracefs's
# trace_pipe while nothing is traced): a press with 1 fails at once with the failure box
# instead of freezing the window, and the window works on and closes with 0.
# tracefs is mounted in a mount namespace of the application's own, and only while its
# buffer is empty, so that no read can take events from whoever traces. Needs the
# superuser; skipped (exit 77) otherwise.
. "$(dirname "$0")/lib.sh"

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "mounting tracefs needs the superuser"
command -v unshare >/dev/null || skip "unshare is missing"

mkdir "$WORK/run" "$WORK/tracing"
ln -s "$WORK/tracing/trace_pipe" "$WORK/run/yellowcar.png"

# Mounts tracefs on the folder and runs the rest of the command there when every buffer
# is empty; exits 3 with the reason otherwise.
cat >"$WORK/in-namespace.sh" <<'SCRIPT'
set -eu
tracing=$1
shift
mount -t tracefs -o nosuid,nodev,noexec nodev "$tracing" 2>/dev/null ||
  { echo "tracefs can't be mounted"; exit 3; }
found=0
for stats in "$tracing"/per_cpu/cpu*/stats; do
  [ -r "$stats" ] || { echo "the trace buffer can't be seen"; exit 3; }
  head -n1 "$stats" | grep -qx 'entries: 0' ||
    { echo "the trace buffer holds events, which a read would take"; exit 3; }
  found=1
done
[ "$found" -eq 1 ] || { echo "the trace buffer can't be seen"; exit 3; }
exec "$@"
SCRIPT
set +e
why=$(unshare -m --propagation private sh "$WORK/in-namespace.sh" "$WORK/tracing" true 2>&1)
status=$?
set -e
no_namespace="a private mount namespace can't be made"
[ "$status" -eq 0 ] || skip "${why:-$no_namespace}"

REAL_APP=$APP
APP="$WORK/app-in-namespace.sh"
printf '#!/bin/sh\nexec unshare -m --propagation private sh %q %q %q\n' \
  "$WORK/in-namespace.sh" "$WORK/tracing" "$REAL_APP" >"$APP"
chmod +x "$APP"

start_x
start_app "$WORK/run"
keys "$MAIN_WIN" Tab Up
click "$MAIN_WIN" 368 548
box=""
wait_for 5 "a failure box for the read that would wait" failure_box_found

keys "$box" Return
failure_box_gone() { ! "$XTOOL" find dashboard >/dev/null 2>&1; }
wait_for 5 "Enter to close the failure box" failure_box_gone

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing after the failure ended with exit code $EXIT_CODE"
echo "blocking read: ok"
