#!/usr/bin/env bash
# The installed program started from an empty directory, far from the sources, opens its
# window with the built-in pictures, tells nothing on standard error, and carries what a
# desktop shell needs to show it under its launcher: WM_CLASS (instance and class) equal to
# the desktop entry's StartupWMClass, its own process id in _NET_WM_PID, and the installed
# icon's sizes in _NET_WM_ICON.
STAGE_ROOT="$STAGE$PREFIX"
APP="$STAGE_ROOT/bin/dashboard"
. "$(dirname "$0")/common.sh"
# After common.sh, so that a failure keeps the program's output and a screenshot.
. "$SOURCE_DIR/tests/e2e/lib.sh"

mkdir "$WORK/elsewhere"
start_x
start_app "$WORK/elsewhere"

app_pid=$APP_PID
class=$(xprop -id "$MAIN_WIN" WM_CLASS)
wm_class=$(desktop_key StartupWMClass)
[ "$class" = "WM_CLASS(STRING) = \"$APP_ID\", \"$wm_class\"" ] ||
  fail "the window's class is '$class'; the desktop entry expects $wm_class"
[ "$wm_class" = "$APP_ID" ] || fail "StartupWMClass is $wm_class, not $APP_ID"
[ "$(xprop -id "$MAIN_WIN" _NET_WM_PID)" = "_NET_WM_PID(CARDINAL) = $app_pid" ] ||
  fail "_NET_WM_PID is '$(xprop -id "$MAIN_WIN" _NET_WM_PID)', the process is $app_pid"
[ -n "$(xprop -id "$MAIN_WIN" WM_CLIENT_MACHINE | grep -o '= ".*"')" ] ||
  fail "no WM_CLIENT_MACHINE, without which _NET_WM_PID means nothing"

# The property is a run of images, each its width, its height and then its pixels; xprop's
# own listing leaves out large ones, so the numbers are walked here.
window_sizes=$(xprop -id "$MAIN_WIN" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
  sed 's/^_NET_WM_ICON=//' | tr ',' '\n' |
  awk 'BEGIN {at = 1} NR == at {w = $1} NR == at + 1 {print w "x" $1; at = NR + 1 + w * $1}' |
  sort)
theme_sizes=$(cd "$STAGE_ROOT/share/icons/hicolor" && ls -d */apps/"$APP_ID.png" | cut -d/ -f1 |
  sort)
[ -n "$window_sizes" ] || fail "the window carries no icon"
[ "$window_sizes" = "$theme_sizes" ] ||
  fail "the window's icon sizes ($(echo $window_sizes)) differ from the installed ones ($(echo $theme_sizes))"

shot "$MAIN_WIN" "$WORK/window.png"
out=$("$PROBE" stretched "$WORK/window.png" "$RESOURCES/scene.png" 40 96 569 385) ||
  fail "the built-in scene is not drawn: $out"

"$XTOOL" close "$MAIN_WIN"
wait_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "closing ended with exit code $EXIT_CODE"
[ ! -s "$WORK/app.err" ] || fail "the program complained: $(cat "$WORK/app.err")"
echo "launch: ok"
