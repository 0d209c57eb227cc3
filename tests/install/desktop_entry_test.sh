#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without a word, and points at what is
# installed: the program, the icon of the same name, and the window's class.
. "$(dirname "$0")/common.sh"

out=$(desktop-file-validate "$DESKTOP_FILE" 2>&1) || fail "desktop-file-validate failed: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"

[ "$(desktop_key Type)" = Application ] || fail "Type is $(desktop_key Type)"
[ "$(desktop_key Name)" = dashboard ] || fail "Name is $(desktop_key Name)"
[ -n "$(desktop_key Comment)" ] || fail "no Comment"
[ "$(desktop_key Terminal)" = false ] || fail "Terminal is $(desktop_key Terminal)"
exec_word=$(desktop_key Exec)
[ -x "$ROOT/bin/${exec_word%% *}" ] || fail "Exec=$exec_word is not an installed program"
[ "$(desktop_key TryExec)" = "${exec_word%% *}" ] || fail "TryExec differs from Exec"
[ "$(desktop_key Icon)" = "$APP_ID" ] || fail "Icon is $(desktop_key Icon)"
ls "$ROOT"/share/icons/hicolor/*/apps/"$APP_ID.png" >/dev/null 2>&1 || fail "no icon named $APP_ID"
# The class the launch test finds on the real window.
[ "$(desktop_key StartupWMClass)" = "$APP_ID" ] || fail "StartupWMClass is $(desktop_key StartupWMClass)"
# SDL 2 sends no start-up notification; a launcher waiting for one would spin in vain.
[ "$(desktop_key StartupNotify)" = false ] || fail "StartupNotify is $(desktop_key StartupNotify)"
echo "desktop entry: ok"
