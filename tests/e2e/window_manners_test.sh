#!/usr/bin/env bash
# The windows in the desktop's terms, read from the real windows with xprop: the main
# window is a normal top-level window that the window manager places and that leads its own
# group; the failure box is a modal, fixed-size dialog of it without minimise or maximise,
# closed by Alt+F4 and copied by Ctrl+C; both carry their titles in standard types, also
# under a locale that Xlib does not support; and without a window manager the window stays
# on a screen too small for it with its top left corner in reach, and within the screen
# when a change of density grows it.
. "$(dirname "$0")/lib.sh"
for tool in xprop xclip localedef; do
  command -v "$tool" >/dev/null || fail "$tool is missing: bash scripts/install-deps.sh test"
done

# A locale the C library knows and Xlib does not support, made into a private directory.
mkdir -p "$WORK/locales"
localedef -i ps_AF -f UTF-8 "$WORK/locales/ps_AF.UTF-8" >/dev/null 2>&1 ||
  [ -d "$WORK/locales/ps_AF.UTF-8" ] || fail "localedef could not make ps_AF.UTF-8 (package locales)"

# check_titles WINDOW TITLE [TYPE]: WM_NAME of type TYPE (STRING unless given) and
# _NET_WM_NAME as UTF8_STRING, both TITLE.
check_titles() {
  local got
  got=$(LC_ALL=C.UTF-8 xprop -id "$1" WM_NAME)
  [ "$got" = "WM_NAME(${3:-STRING}) = \"$2\"" ] || fail "WM_NAME of \"$2\": $got"
  got=$(xprop -id "$1" _NET_WM_NAME)
  [ "$got" = "_NET_WM_NAME(UTF8_STRING) = \"$2\"" ] || fail "_NET_WM_NAME of \"$2\": $got"
}

# check_main_window: a top-level window with no position hint, transient for no window,
# leading a group whose leader exists, found by its name.
check_main_window() {
  local hints group
  hints=$(xprop -id "$MAIN_WIN" WM_NORMAL_HINTS)
  case $hints in *"specified location"*) fail "the main window hints its position: $hints" ;; esac
  xprop -id "$MAIN_WIN" WM_TRANSIENT_FOR | grep -q "not found" ||
    fail "the main window is transient: $(xprop -id "$MAIN_WIN" WM_TRANSIENT_FOR)"
  group=$(xprop -id "$MAIN_WIN" WM_HINTS | sed -n 's/.*group leader: //p')
  [ -n "$group" ] || fail "the main window names no group leader"
  xwininfo -id "$group" >/dev/null 2>&1 || fail "the group leader $group is no window"
  check_titles "$MAIN_WIN" Form2
  xdotool search --name '^Form2$' | grep -qx "$((MAIN_WIN))" ||
    fail "xdotool search --name Form2 does not find the main window"
}

# run_in_locale BOX_TITLE WM_NAME_TYPE: the main window and the failure box of $APP, which
# is titled by the executable's name.
run_in_locale() {
  local title=$1 type=$2
  mkdir -p "$WORK/run"
  cp "$EXAMPLES/yellowcar.png" "$WORK/run/"
  start_app "$WORK/run"
  check_main_window

  # The failure box: a missing picture after a vehicle is chosen.
  keys "$MAIN_WIN" Tab Up
  click "$MAIN_WIN" 368 548
  sleep 0.5
  rm -f "$WORK/run/yellowcar.png"
  click "$MAIN_WIN" 368 548
  box=""
  failure_box_found() {
    box=$("$XTOOL" find "$title" 2>/dev/null || true)
    [ -n "$box" ]
  }
  wait_for 5 "a failure box titled $title" failure_box_found
  check_titles "$box" "$title" "$type"
  xdotool search --name "^$title\$" | grep -qx "$((box))" ||
    fail "xdotool search --name $title does not find the box"
  xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q "= _NET_WM_WINDOW_TYPE_DIALOG$" ||
    fail "the box is no dialog: $(xprop -id "$box" _NET_WM_WINDOW_TYPE)"
  xprop -id "$box" _NET_WM_STATE | grep -q "_NET_WM_STATE_MODAL" ||
    fail "the box is not modal: $(xprop -id "$box" _NET_WM_STATE)"
  local owner
  owner=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
  [ -n "$owner" ] && [ "$((owner))" = "$((MAIN_WIN))" ] ||
    fail "the box is transient for '$owner', not for the main window $MAIN_WIN"
  # The Motif hints: flags, functions, decorations. Functions are set, and they are
  # neither all of them (1) nor minimise (8) nor maximise (16).
  local motif functions
  motif=$(xprop -id "$box" _MOTIF_WM_HINTS | sed -n 's/.* = //p')
  functions=$(echo "$motif" | cut -d, -f2 | tr -d ' ')
  [ -n "$functions" ] && [ $(($(echo "$motif" | cut -d, -f1) & 1)) -eq 1 ] &&
    [ $((functions & (1 | 8 | 16))) -eq 0 ] || fail "the box may be minimised or maximised: $motif"
  local sizes min max
  sizes=$(xprop -id "$box" WM_NORMAL_HINTS)
  min=$(echo "$sizes" | sed -n 's/.*minimum size: //p')
  max=$(echo "$sizes" | sed -n 's/.*maximum size: //p')
  [ -n "$min" ] && [ "$min" = "$max" ] || fail "the box is resizable: $sizes"

  keys "$box" ctrl+c
  local copied="" expected
  expected=$(printf '%s\n\nCannot open file' "$title")
  clipboard_has_the_box() {
    copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
    [ "${copied:0:${#expected}}" = "$expected" ]
  }
  wait_for 5 "Ctrl+C to copy the box's title and text" clipboard_has_the_box
  case $copied in *yellowcar.png*) ;; *) fail "the copy lacks the box's text: $copied" ;; esac

  keys "$box" alt+F4
  failure_box_gone() { ! "$XTOOL" find "$title" >/dev/null 2>&1; }
  wait_for 5 "Alt+F4 to close the failure box" failure_box_gone
  kill -0 "$APP_PID" || fail "the application ended with the box"
  "$XTOOL" close "$MAIN_WIN"
  wait_exit 5
}

start_x
run_in_locale dashboard STRING
# Under ps_AF, with a title beyond Latin-1: the executable's name in Cyrillic.
mkdir "$WORK/bin"
cp "$APP" "$WORK/bin/панель"
APP="$WORK/bin/панель" LOCPATH="$WORK/locales" LANG=ps_AF.UTF-8 LC_ALL=ps_AF.UTF-8 \
  run_in_locale панель COMPOUND_TEXT

# position WINDOW: prints "X Y" of the window's top left corner on the screen.
position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# A change of density from 96 to 144 pixels per inch grows the window from 728 x 592 to
# 1092 x 888: centred on 1280 x 1024 it would run past the right and bottom edges, so it
# moves just as far as it must; a window with room below and right keeps its corner.
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_SCREEN=1280x1024x24 start_x
echo "Xft.dpi: 96" | xrdb -merge
start_app "$WORK/run"
# grown_to SIZE: whether the window's inner area is SIZE ("W H").
grown_to() { [ "$(inner_size "$MAIN_WIN")" = "$1" ]; }
for case in "centred 188 136" "moved 10 20"; do
  read -r name x y <<<"$case"
  if [ "$name" = moved ]; then
    echo "Xft.dpi: 96" | xrdb -merge
    wait_for 5 "the window back at 96 dpi" grown_to "728 592"
    xdotool windowmove --sync "$MAIN_WIN" 10 20
    wait_for 5 "the window moved to 10 20" eval '[ "$(position "$MAIN_WIN")" = "10 20" ]'
  fi
  echo "Xft.dpi: 144" | xrdb -merge
  wait_for 5 "the window grown at 144 dpi" grown_to "1092 888"
  [ "$(position "$MAIN_WIN")" = "$x $y" ] ||
    fail "the $name window grown at 144 dpi is at $(position "$MAIN_WIN"), not at $x $y"
done
"$XTOOL" close "$MAIN_WIN"
wait_exit 5

# Without a window manager on a screen smaller than the window: its top left corner at the
# work area's, nothing of it above or left of the screen.
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_SCREEN=320x240x24 start_x
start_app "$WORK/run"
[ "$(position "$MAIN_WIN")" = "0 0" ] ||
  fail "on a 320x240 screen the window is at $(position "$MAIN_WIN"), not at 0 0"
"$XTOOL" close "$MAIN_WIN"
wait_exit 5
echo "window manners: ok"
