#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the application at once with exit code 0.
. "$(dirname "$0")/lib.sh"
start_x
for signal in TERM INT HUP; do
  start_app "$EXAMPLES"
  kill -s "$signal" "$APP_PID"
  wait_exit 5
  [ "$EXIT_CODE" -eq 0 ] || fail "SIG$signal ended the application with exit code $EXIT_CODE"
done
echo "signals: ok"
