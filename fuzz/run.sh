#!/usr/bin/env bash
# Fuzzes the PNG reader: builds the libFuzzer target with clang, ASan and UBSan in a build
# directory of its own, replays the seed corpus and the reader's regression files, then
# fuzzes for SECONDS (default 60) of fresh inputs. Exits non-zero on any finding; the input
# that caused it is left in <build>/fuzz-artifacts/.
#   fuzz/run.sh [SECONDS]
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDASHBOARD_FUZZ=ON -DDASHBOARD_TESTS=OFF -DDASHBOARD_APP=OFF >/dev/null
cmake --build "$build" --target png_fuzzer -j2

fuzzer="$build/fuzz/png_fuzzer"
artifacts="$build/fuzz-artifacts"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$artifacts"

options=(-artifact_prefix="$artifacts/" -timeout=10 -rss_limit_mb=2048 -max_len=65536
         -print_final_stats=1)

echo "Replaying the seed corpus and the regression files"
"$fuzzer" "${options[@]}" -runs=0 "$root/fuzz/corpus/png" "$root/tests/png/regressions"

echo "Fuzzing for $seconds seconds"
# New inputs go to a scratch corpus; the committed seeds are only read.
"$fuzzer" "${options[@]}" -max_total_time="$seconds" "$corpus" "$root/fuzz/corpus/png"
echo "No findings"
