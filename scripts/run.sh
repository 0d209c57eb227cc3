#!/usr/bin/env bash
# Installs what the application needs, builds it and starts it from examples/, where the
# sample picture "yellowcar.png" lies. Without a display it starts on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."

extra=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then extra=(virtual-display); fi
scripts/install-deps.sh run "${extra[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_TESTS=OFF
cmake --build build -j"$(nproc)" --target dashboard

cd examples
if [ ${#extra[@]} -gt 0 ]; then
  . ../scripts/lib/xvfb.sh
  trap xvfb_stop EXIT
  xvfb_start 1280x1024x24 /dev/null
  echo "No display found: starting the application on the virtual display $XVFB_DISPLAY." >&2
  echo "Take a look with: DISPLAY=$XVFB_DISPLAY import -window root screenshot.png" >&2
  DISPLAY=$XVFB_DISPLAY ../build/src/app/dashboard
else
  exec ../build/src/app/dashboard
fi
