#!/usr/bin/env bash
# Installs what the tests need, checks the sources' format, builds everything with
# warnings as errors, runs every unit, end-to-end and installation test, runs the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, fuzzes the PNG reader over its corpus and for a minute,
# then builds the Windows programs and tests them under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test windows
scripts/check-format.sh

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_WERROR=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

# The unit tests only: the programs that the end-to-end and installation tests run are the
# ones built above.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDASHBOARD_WERROR=ON \
  -DDASHBOARD_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E '^(e2e|install)\.'

fuzz/run.sh "${FUZZ_SECONDS:-60}"

# The same program for Windows: built for both targets, tested under Wine.
scripts/test-windows.sh build-test/tools/resgen/resgen
