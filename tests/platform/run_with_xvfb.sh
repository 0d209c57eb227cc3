#!/usr/bin/env bash
# Runs a test program on a private virtual display, so that it can change the display's
# settings freely. Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
work=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start 1280x1024x24 "$work/xvfb.log" || exit 1
DISPLAY="$XVFB_DISPLAY" "$@"
