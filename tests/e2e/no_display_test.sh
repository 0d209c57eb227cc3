#!/usr/bin/env bash
# Without a display the application doesn't run invisibly: it says why on the standard
# error stream and ends with exit code 1.
. "$(dirname "$0")/lib.sh"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$APP" 2>"$WORK/err" >/dev/null
code=$?
set -e
[ "$code" -eq 1 ] || fail "without a display the exit code is $code"
grep -q "display" "$WORK/err" || fail "nothing said about the display: $(cat "$WORK/err")"
echo "no display: ok"
