#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors, runs every
# unit and end-to-end test, then fuzzes the PNG reader over its corpus and for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_WERROR=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

fuzz/run.sh "${FUZZ_SECONDS:-60}"
