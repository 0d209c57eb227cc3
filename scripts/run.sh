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
  display=:77
  echo "No display found: starting the application on the virtual display $display." >&2
  echo "Take a look with: DISPLAY=$display import -window root screenshot.png" >&2
  Xvfb "$display" -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null' EXIT
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${display#:} ] && break; sleep 0.1; done
  DISPLAY=$display ../build/src/app/dashboard
else
  exec ../build/src/app/dashboard
fi
