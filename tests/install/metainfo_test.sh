#!/usr/bin/env bash
# The AppStream file passes `appstreamcli validate --pedantic` without a single remark
# (offline: the screenshot's address is not fetched), names the installed desktop entry and
# programs, carries the program's own version, and its screenshot is committed.
. "$(dirname "$0")/common.sh"

out=$(appstreamcli validate --pedantic --no-net --no-color "$METAINFO_FILE" 2>&1) ||
  fail "appstreamcli validate failed: $out"
remarks=$(grep -E '^[EWIP]: ' <<<"$out" || true)
[ -z "$remarks" ] || fail "appstreamcli has remarks: $out"

value() { xmllint --xpath "string($1)" "$METAINFO_FILE"; }
[ "$(value /component/id)" = "$APP_ID" ] || fail "id is $(value /component/id)"
launchable=$(value "/component/launchable[@type='desktop-id']")
[ -f "$ROOT/share/applications/$launchable" ] || fail "launchable $launchable is not installed"
for binary in dashboard picture-check; do
  [ "$(value "/component/provides/binary[text()='$binary']")" = "$binary" ] ||
    fail "$binary is not among the provided binaries"
  [ -x "$ROOT/bin/$binary" ] || fail "$binary is not installed"
done
release=$(value "/component/releases/release[1]/@version")
[ "$("$ROOT/bin/dashboard" --version)" = "dashboard $release" ] ||
  fail "the newest release is $release but the program says $("$ROOT/bin/dashboard" --version)"
[ "$release" = "$VERSION" ] || fail "the newest release is $release, the project's version $VERSION"
[[ "$(value "/component/releases/release[1]/@date")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
  fail "the release has no date"
[ -n "$(value "/component/content_rating[@type='oars-1.1']/@type")" ] || fail "no OARS rating"

shot_url=$(value "/component/screenshots/screenshot[@type='default']/image")
[[ "$shot_url" == https://* ]] || fail "the screenshot's address is not https: $shot_url"
shot="$SOURCE_DIR/${shot_url#*/v"$VERSION"/}"
[ -f "$shot" ] || fail "the screenshot $shot_url has no committed copy at $shot"
size="$(value "/component/screenshots/screenshot[@type='default']/image/@width") $(
  value "/component/screenshots/screenshot[@type='default']/image/@height")"
[ "$(identify -format '%w %h' "$shot")" = "$size" ] ||
  fail "the screenshot is $(identify -format '%w x %h' "$shot"), the file says $size"
echo "metainfo: ok"
