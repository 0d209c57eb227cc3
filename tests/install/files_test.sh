#!/usr/bin/env bash
# `cmake --install` into a scratch DESTDIR under an unusual prefix puts exactly the
# application's files there, with the usual permissions; the icon theme holds the window's
# own icon images, byte for byte, at every size the window carries. The other installation
# tests work on what this one installs.
. "$(dirname "$0")/common.sh"

rm -rf "$STAGE"
DESTDIR="$STAGE" "$CMAKE" --install "$BUILD_DIR" --prefix "$PREFIX" >"$STAGE.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$STAGE.log")"

expected=(
  bin/dashboard
  bin/picture-check
  "$ACCESSIBILITY_PLUGIN"
  "share/applications/$APP_ID.desktop"
  "share/metainfo/$APP_ID.metainfo.xml"
  share/man/man1/dashboard.1
  share/man/man1/picture-check.1
  share/doc/dashboard/README.md
  share/doc/dashboard/examples/yellowcar.png
)
sizes=()
for png in "$SOURCE_DIR"/src/app/resources/icon-*.png; do
  size=${png##*/icon-}
  size=${size%.png}
  sizes+=("$size")
  expected+=("share/icons/hicolor/${size}x${size}/apps/$APP_ID.png")
done
[ ${#sizes[@]} -ge 2 ] || fail "found no icon images in the sources"

want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$STAGE" && find . \( -type f -o -type l \) | sed "s|^\.$PREFIX/||" | sort)
[ "$got" = "$want" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$want") <(echo "$got") || true)"

for file in "${expected[@]}"; do
  mode=$(stat -c %a "$ROOT/$file")
  case "$file" in
    bin/*) [ "$mode" = 755 ] || fail "$file has mode $mode, not 755" ;;
    *) [ "$mode" = 644 ] || fail "$file has mode $mode, not 644" ;;
  esac
done

for size in "${sizes[@]}"; do
  icon="$ROOT/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
  cmp -s "$icon" "$SOURCE_DIR/src/app/resources/icon-$size.png" ||
    fail "the ${size}x${size} theme icon is not the window icon's image of that size"
  [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] ||
    fail "the icon in ${size}x${size} is $(identify -format '%w x %h' "$icon")"
done
echo "files: ok (${#expected[@]} files)"
