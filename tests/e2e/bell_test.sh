#!/usr/bin/env bash
# A letter typed into the number field rings the desktop's bell; a digit doesn't.
. "$(dirname "$0")/lib.sh"
start_x
start_app "$EXAMPLES"
"$XTOOL" bells 3 >"$WORK/bells" &
watcher=$!
wait_for 5 "the bell watcher to be ready" grep -q ready "$WORK/bells"
keys "$MAIN_WIN" Tab a 5
wait "$watcher"
count=$(tail -n1 "$WORK/bells")
[ "$count" = "1" ] || fail "expected one bell for the letter and none for the digit, heard $count"
echo "bell: ok"
