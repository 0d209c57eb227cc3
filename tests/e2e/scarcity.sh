# Shared by the end-to-end tests of a system short of something: fonts, descriptors or
# memory. Sourced after lib.sh.
#
# The application runs in a private mount namespace, so that nothing of the host changes
# whatever it does: the system's font caches are replaced by a copy of them ($WORK/cache),
# the user's by an empty folder, and with `hidden` the font folders by empty ones. Only
# the standard streams pass to the program, as from a terminal, so that a limit on
# descriptors counts what the program itself opens. Needs the superuser and unshare;
# the test is skipped (exit 77) otherwise.

skip() {
  echo "SKIPPED: $*"
  exit 77
}

# use_namespace FONTS [LIMIT...]: from now on start_app starts the application in such a
# namespace, FONTS `shown` or `hidden`, under the shell's `ulimit LIMIT...` when given
# ("-n 6", "-v 30000"). Skips the test when no namespace can be made, or when fonts stay
# visible with `hidden`.
use_namespace() {
  [ "$(id -u)" -eq 0 ] || skip "a private mount namespace needs the superuser"
  command -v unshare >/dev/null || skip "unshare is missing"
  if [ ! -e "$WORK/in-namespace.sh" ]; then
    mkdir -p "$WORK/cache" "$WORK/empty" "$WORK/home"
    if [ -d /var/cache/fontconfig ]; then
      cp -a /var/cache/fontconfig/. "$WORK/cache/"
    fi
    cp -a "$WORK/cache" "$WORK/cache-before"
    cat >"$WORK/in-namespace.sh" <<'SCRIPT'
set -eu
work=$1
fonts=$2
shift 2
if [ -d /var/cache/fontconfig ]; then mount --bind "$work/cache" /var/cache/fontconfig; fi
export XDG_CACHE_HOME="$work/home/.cache"
if [ "$fonts" = hidden ]; then
  for dir in /usr/share/fonts /usr/local/share/fonts /usr/share/wine/fonts; do
    if [ -d "$dir" ]; then mount --bind "$work/empty" "$dir"; fi
  done
  export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_CONFIG_HOME="$work/home/.config"
fi
for fd in 3 4 5 6 7 8 9; do eval "exec $fd>&-"; done
exec "$@"
SCRIPT
  fi
  local why status
  set +e
  why=$(unshare -m --propagation private sh "$WORK/in-namespace.sh" "$WORK" "$1" true 2>&1)
  status=$?
  set -e
  [ "$status" -eq 0 ] || skip "a private mount namespace can't be made: $why"
  if [ "$1" = hidden ] && command -v fc-list >/dev/null; then
    local left
    left=$(unshare -m --propagation private sh "$WORK/in-namespace.sh" "$WORK" hidden fc-list)
    [ -z "$left" ] || skip "fonts stay visible outside the folders hidden: $left"
  fi
  REAL_APP=${REAL_APP:-$APP}
  APP="$WORK/app-in-namespace.sh"
  {
    printf '#!/usr/bin/env bash\n'
    if [ $# -gt 1 ]; then
      printf 'exec unshare -m --propagation private sh %q %q %q sh -c %q %q\n' \
        "$WORK/in-namespace.sh" "$WORK" "$1" "ulimit ${*:2} && exec \"\$0\"" "$REAL_APP"
    else
      printf 'exec unshare -m --propagation private sh %q %q %q %q\n' \
        "$WORK/in-namespace.sh" "$WORK" "$1" "$REAL_APP"
    fi
  } >"$APP"
  chmod +x "$APP"
}

# Fails the test when the copy of the system's font caches changed: short of descriptors
# or memory, fontconfig takes font folders for empty and would write that into them.
expect_caches_unchanged() {
  diff -r "$WORK/cache-before" "$WORK/cache" >/dev/null ||
    fail "the font caches changed: $(diff -r "$WORK/cache-before" "$WORK/cache" | head -n 5)"
}

# shot_of WINDOW FILE: a screenshot of the window's inner area, given up after 10 s: a
# screenshot taken while the program crashes has been seen to wait for ever.
shot_of() {
  timeout 10 import -window "$1" "$2"
}

# dark_pixels FILE X Y W H: how many pixels of the box are darker than mid grey.
dark_pixels() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -threshold 50% \
    -format "%[fx:round((1-mean)*w*h)]" info:
}

# expect_controls_drawn WHAT: the button's caption and the number field's "0" are on the
# screen, in ink: without a face they were left blank.
expect_controls_drawn() {
  shot_of "$MAIN_WIN" "$WORK/controls.png" || fail "$1: no screenshot of the window"
  local caption digit
  # The middle of the button, inside its focus rectangle, and the field's left end.
  caption=$(dark_pixels "$WORK/controls.png" 320 540 96 16)
  digit=$(dark_pixels "$WORK/controls.png" 531 523 40 15)
  [ "$caption" -ge 30 ] || fail "$1: the button's caption isn't drawn ($caption dark pixels)"
  [ "$digit" -ge 8 ] || fail "$1: the number field's text isn't drawn ($digit dark pixels)"
}

# expect_title WINDOW TITLE WHAT: both title properties of the window are TITLE.
expect_title() {
  local names
  names=$(xprop -id "$1" WM_NAME _NET_WM_NAME 2>&1)
  printf '%s\n' "$names" | grep -q "^WM_NAME([A-Z0-9_-]*) = \"$2\"\$" ||
    fail "$3: WM_NAME isn't \"$2\": $names"
  printf '%s\n' "$names" | grep -q "^_NET_WM_NAME(UTF8_STRING) = \"$2\"\$" ||
    fail "$3: _NET_WM_NAME isn't \"$2\": $names"
}

# expect_failure_box WHAT: a press with 1, while the picture is missing, shows the failure
# box, titled and with its text in ink; Enter closes it and the window works on.
expect_failure_box() {
  keys "$MAIN_WIN" Tab Up
  click "$MAIN_WIN" 368 548
  box=""
  wait_for 5 "$1: the failure box" failure_box_found
  expect_title "$box" dashboard "$1: the failure box"
  expect_report_in_box "$box" "$1: the failure box"
  keys "$box" Return
  wait_for 5 "$1: Enter to close the failure box" failure_box_gone
  kill -0 "$APP_PID" 2>/dev/null || fail "$1: the application ended after the failure"
}


# Whether the box has been drawn: not black in its corner any more.
box_frame_shown() {
  shot_of "$box" "$WORK/box.png" 2>/dev/null && [ "$(pixel "$WORK/box.png" 2 2)" != "0 0 0" ]
}

failure_box_gone() { ! "$XTOOL" find dashboard >/dev/null 2>&1; }

# expect_report_in_box BOX WHAT: the box's first frame is on the screen within 5 s and its
# report, right of the stop icon and above the OK button, is in ink.
expect_report_in_box() {
  box=$1
  wait_for 5 "$2: the box's first frame" box_frame_shown
  local width height text
  read -r width height < <(inner_size "$box")
  text=$(dark_pixels "$WORK/box.png" 56 8 $((width - 66)) $((height - 56)))
  [ "$text" -ge 50 ] || fail "$2: the box shows no text ($text dark pixels)"
}
