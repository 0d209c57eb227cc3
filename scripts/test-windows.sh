#!/usr/bin/env bash
# Builds the Windows programs, 64-bit and 32-bit, with MinGW-w64, and tests the 64-bit
# one under Wine: its unit tests through ctest, then the program end to end. The 32-bit
# build is only built: the machines that run this can't execute 32-bit x86 code.
#   test-windows.sh RESGEN    (RESGEN: the resgen of a native build, run while building)
set -euo pipefail
cd "$(dirname "$0")/.."
resgen=$(realpath "$1")

step() { printf '== %s (%d s so far)\n' "$1" "$SECONDS"; }

step "64-bit Windows build"
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_WERROR=ON -DDASHBOARD_RESGEN="$resgen"
cmake --build build-win64 -j"$(nproc)"

step "32-bit Windows build (the program)"
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_WERROR=ON -DDASHBOARD_TESTS=OFF \
  -DDASHBOARD_RESGEN="$resgen"
cmake --build build-win32 -j"$(nproc)" --target dashboard

step "Wine prefix"
export WINEPREFIX=$PWD/build-win64/wineprefix
source tests/wine/wine_env.sh
source scripts/lib/xvfb.sh
finish() {
  wine_stop_server
  xvfb_stop
}
trap finish EXIT

# A private X server without a window manager for everything Wine shows (the platform's
# tests make real windows), started first: Wine's desktop lives on the display that its
# services were started on.
xvfb_start 1600x1200x24 /dev/null
export DISPLAY="$XVFB_DISPLAY"
wine_prepare_prefix

step "unit tests under Wine"
# A test that waits on a window that never answers fails instead of holding the run.
ctest --test-dir build-win64 --output-on-failure --timeout 120 -j"$(nproc)"

step "the program end to end under Wine"
tests/wine/windows_e2e.sh build-win64 "$PWD"

step "the program as a screen reader's client meets it under Wine"
tests/wine/accessible_e2e.sh build-win64 "$PWD"
step "done"
