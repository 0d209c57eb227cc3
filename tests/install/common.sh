# Shared by the installation tests. The environment (set by CMakeLists.txt) gives:
#   STAGE     the DESTDIR the application is installed into by files_test.sh
#   PREFIX    the installation prefix used there
#   APP_ID    the application's id; VERSION the project's version
#   BUILD_DIR, SOURCE_DIR, and CMAKE and CPACK, the build's own cmake and cpack
set -euo pipefail

ROOT="$STAGE$PREFIX"
DESKTOP_FILE="$ROOT/share/applications/$APP_ID.desktop"
METAINFO_FILE="$ROOT/share/metainfo/$APP_ID.metainfo.xml"
MAN_PAGES=("$ROOT/share/man/man1/dashboard.1" "$ROOT/share/man/man1/picture-check.1")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# desktop_key KEY: the value of KEY in the desktop entry's main group.
desktop_key() {
  awk -F= -v key="$1" '/^\[/ {group = $0} group == "[Desktop Entry]" && $1 == key {
    sub(/^[^=]*=/, ""); print; exit}' "$DESKTOP_FILE"
}
