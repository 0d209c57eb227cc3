#!/usr/bin/env bash
# Installs the benchmarks' peers, builds the benchmarks and runs them: the PNG reader beside
# libpng, libspng, zlib's inflate alone and libdeflate's, in process and as whole processes;
# the repaint beside pixman; the start-up beside a bare SDL2 program (on a private Xvfb).
# BENCH_ROUNDS (default 15) sets the rounds of the whole-process bench.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_BENCH=ON -DDASHBOARD_TESTS=OFF -DDASHBOARD_APP=ON
cmake --build build-bench -j"$(nproc)"

for b in build-bench/bench/png/png_bench build-bench/bench/graphics/graphics_bench; do
  [ -x "$b" ] && "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done

# The same pictures as files, each decoded by a whole process: picture-check beside a small
# libpng decoder and a zlib inflate-only program.
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
build-bench/bench/png/png_bench --write-pictures "$pictures"
build-bench/bench/png/process_bench "${BENCH_ROUNDS:-15}" "$pictures" \
  "$PWD/build-bench/tools/picture-check/picture-check" \
  "$PWD/build-bench/bench/png/libpng_decode" "$PWD/build-bench/bench/png/zlib_inflate"
rm -rf "$pictures"
trap - EXIT

if [ -x build-bench/bench/startup/startup_bench ]; then
  . scripts/lib/xvfb.sh
  trap xvfb_stop EXIT
  xvfb_start 1600x1200x24 /dev/null
  DISPLAY="$XVFB_DISPLAY" build-bench/bench/startup/startup_bench \
    build-bench/bench/startup/libfirst_frame_probe.so 30 \
    build-bench/bench/startup/bare_window build-bench/src/app/dashboard
fi
