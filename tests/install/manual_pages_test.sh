#!/usr/bin/env bash
# Both manual pages format without a single warning from man, have the usual sections, and
# describe every option the program's own --help lists.
. "$(dirname "$0")/common.sh"

for page in "${MAN_PAGES[@]}"; do
  name=$(basename "$page" .1)
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$STAGE.$name.err") ||
    fail "man could not format $name.1: $(cat "$STAGE.$name.err")"
  [ ! -s "$STAGE.$name.err" ] || fail "man warns about $name.1: $(cat "$STAGE.$name.err")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<<"$text" || fail "$name.1 has no $section section"
  done
  for option in $("$ROOT/bin/$name" --help | grep -oE '^ +--[a-z]+' | tr -d ' '); do
    grep -qE "^ +$option( |\$)" <<<"$text" || fail "$name.1 doesn't describe $option"
  done
done
echo "manual pages: ok"
