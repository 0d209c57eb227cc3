#!/usr/bin/env bash
# Installs the benchmarks' peers, builds the benchmarks and runs them: the PNG reader beside
# libpng, libspng and inflate alone; the repaint beside pixman; the start-up beside a bare
# SDL2 program (on a private Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_BENCH=ON -DDASHBOARD_TESTS=OFF -DDASHBOARD_APP=ON
cmake --build build-bench -j"$(nproc)"

for b in build-bench/bench/png/png_bench build-bench/bench/graphics/graphics_bench; do
  [ -x "$b" ] && "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done

if [ -x build-bench/bench/startup/startup_bench ]; then
  exec 5>/tmp/bench-display.$$
  Xvfb -displayfd 5 -noreset -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -f /tmp/bench-display.$$' EXIT
  for _ in $(seq 100); do [ -s /tmp/bench-display.$$ ] && break; sleep 0.05; done
  DISPLAY=":$(head -n1 /tmp/bench-display.$$)" build-bench/bench/startup/startup_bench \
    build-bench/bench/startup/libfirst_frame_probe.so 30 \
    build-bench/bench/startup/bare_window build-bench/src/app/dashboard
fi
