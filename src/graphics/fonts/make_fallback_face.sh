#!/usr/bin/env bash
# Makes fallback_face.ttf, the face that the program carries for a system without usable
# fonts: DejaVu Sans cut down to the Latin-1 characters, the replacement character that
# ill-formed text is drawn as, and the missing glyph (a box, drawn for any character that
# the face lacks), with its hinting for small sizes and its naming and licence records.
# Made from fonts-dejavu-core 2.37-6 of Debian 12 with pyftsubset (python3-fonttools).
# The file's modification stamp stays the original's, so that the output is the same
# each time.
#
#   bash src/graphics/fonts/make_fallback_face.sh [SOURCE.ttf]
set -euo pipefail
source=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
out="$(dirname "$0")/fallback_face.ttf"
pyftsubset "$source" \
  --unicodes="U+0020-007E,U+00A0-00FF,U+FFFD" \
  --notdef-glyph --notdef-outline \
  --name-IDs='*' --name-languages='*' \
  --layout-features='' \
  --output-file="$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
