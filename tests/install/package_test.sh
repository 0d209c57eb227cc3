#!/usr/bin/env bash
# cpack makes dashboard_<version>_<arch>.deb. Lintian finds neither errors nor warnings in
# it; its control data gives the dependencies dpkg-shlibdeps computed from the programs and
# from the accessibility plugin, which the program loads on demand, and recommends Wine's
# fonts; it holds what `cmake --install` installs, under /usr, with the
# manual pages compressed and the copyright and changelog Debian asks for.
. "$(dirname "$0")/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb="$work/dashboard_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = dashboard ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "the package's version is $(field Version)"
depends=$(field Depends)
# Debian names some libraries with t64 since its move to a 64-bit time_t.
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends" | sed 's/t64$//')
for library in libc6 libstdc++6 libsdl2-2.0-0 libx11-6 libfreetype6 libfontconfig1 zlib1g \
               libdbus-1-3 libatk1.0-0 libatk-bridge2.0-0 libglib2.0-0; do
  grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
[ "$(field Recommends)" = fonts-wine ] || fail "Recommends is '$(field Recommends)'"
[ "$(field Description | wc -l)" -ge 3 ] || fail "the description has no long part"

want=$( (cd "$ROOT" && find . -type f | sed 's|^\./||; s|^share/man/man1/\(.*\)\.1$|share/man/man1/\1.1.gz|'
  printf '%s\n' share/doc/dashboard/copyright share/doc/dashboard/changelog.gz) | sort)
got=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | sort)
[ "$got" = "$want" ] || fail "the package's files differ from the installed ones:
$(diff <(echo "$want") <(echo "$got") || true)"

# Lintian refuses to judge a package as root without this.
report=$(lintian --allow-root --display-info --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian: $report"
echo "$report"
echo "package: ok ($(basename "$deb"))"
