#!/usr/bin/env bash
# Without a display the application doesn't run invisibly: it says why on the standard
# error stream, in its own one line and nothing else, and ends with exit code 1. That
# holds outside a desktop session too, where no XDG_RUNTIME_DIR is set.
. "$(dirname "$0")/lib.sh"

# A display number no server answers at.
unused=1999
while [ -e "/tmp/.X11-unix/X$unused" ] || xdpyinfo -display ":$unused" >/dev/null 2>&1; do
  unused=$((unused + 1))
done

# without_display NAME EXPECTED ENV-ARGS...: runs the application under `env ENV-ARGS` and
# expects exit code 1 and EXPECTED as the whole of its standard error.
without_display() {
  local name=$1 expected=$2 code
  shift 2
  set +e
  env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER "$@" "$APP" \
    2>"$WORK/err" >/dev/null
  code=$?
  set -e
  [ "$code" -eq 1 ] || fail "$name: the exit code is $code"
  [ "$(cat "$WORK/err")" = "$expected" ] ||
    fail "$name: the standard error is not only the message '$expected': $(cat "$WORK/err")"
}

unset_message="EPlatformError: Cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set"
without_display "no DISPLAY" "$unset_message" -u DISPLAY
without_display "no DISPLAY, no XDG_RUNTIME_DIR" "$unset_message" -u DISPLAY -u XDG_RUNTIME_DIR
without_display "no server at DISPLAY, no XDG_RUNTIME_DIR" \
  "EPlatformError: Cannot open the display :$unused" -u XDG_RUNTIME_DIR DISPLAY=":$unused"
without_display "no server at DISPLAY" "EPlatformError: Cannot open the display :$unused" \
  XDG_RUNTIME_DIR="$WORK" DISPLAY=":$unused"
echo "no display: ok"
