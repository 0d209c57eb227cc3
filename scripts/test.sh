#!/usr/bin/env bash
# Installs what the tests need, checks the sources' format, builds everything (the
# benchmarks too) with warnings as errors, runs every unit, end-to-end and installation
# test, runs the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# fuzzes the PNG reader over its corpus and for a minute, then builds the Windows programs
# and tests them under Wine. Each part says when it starts, counted from the start of the command.
set -euo pipefail
cd "$(dirname "$0")/.."

part() { printf '== %s (%d s so far)\n' "$1" "$SECONDS"; }

part "packages"
scripts/install-deps.sh test windows bench
part "format"
scripts/check-format.sh

part "build"
# The benchmarks are built too, though not run (scripts/bench.sh runs them), so that they
# can't stop building unseen.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_WERROR=ON -DDASHBOARD_BENCH=ON
cmake --build build-test -j"$(nproc)"
part "unit, end-to-end and installation tests"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

# The unit tests only: the programs that the end-to-end and installation tests run are the
# ones built above. Light optimisation and line tables only, as the sanitizers advise: the
# reports keep their file and line, and the build takes about half the time of -O2 -g.
part "sanitizer build"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDASHBOARD_WERROR=ON \
  -DDASHBOARD_SANITIZE=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build build-sanitize -j"$(nproc)"
part "unit tests under the sanitizers"
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E '^(e2e|install)\.'

part "fuzzing"
fuzz/run.sh "${FUZZ_SECONDS:-60}"

# The same program for Windows: built for both targets, tested under Wine.
part "Windows"
scripts/test-windows.sh build-test/tools/resgen/resgen
part "done"
