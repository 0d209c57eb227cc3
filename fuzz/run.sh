#!/usr/bin/env bash
# Fuzzes the PNG reader: builds the libFuzzer target with clang, ASan and UBSan in a build
# directory of its own, replays the corpus (fuzz/corpus/png) and the reader's regression
# files, then fuzzes for SECONDS (default 60), starting from the corpus. Exits non-zero on
# any finding; the input that caused it is left in <build>/fuzz-artifacts/.
#   fuzz/run.sh [SECONDS]           fuzzes; the tree is only read
#   fuzz/run.sh --merge [SECONDS]   then adds to fuzz/corpus/png the new inputs that reach
#                                   code the corpus doesn't
# New inputs are kept in <build>/fuzz-finds/ until the next run, for a later merge.
set -euo pipefail

merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDASHBOARD_FUZZ=ON -DDASHBOARD_TESTS=OFF -DDASHBOARD_APP=OFF >/dev/null
cmake --build "$build" --target png_fuzzer -j2

fuzzer="$build/fuzz/png_fuzzer"
artifacts="$build/fuzz-artifacts"
finds="$build/fuzz-finds"
corpus="$root/fuzz/corpus/png"
mkdir -p "$artifacts"
rm -rf "$finds"
mkdir -p "$finds"

options=(-artifact_prefix="$artifacts/" -timeout=10 -rss_limit_mb=2048 -max_len=65536
         -print_final_stats=1)
# A merge keeps an input only for code that no other input reaches, not for another count
# of passes through code already reached: so the corpus stays small.
merge_options=(-merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 -max_len=65536)

echo "Replaying the corpus and the regression files"
"$fuzzer" "${options[@]}" -runs=0 "$corpus" "$root/tests/png/regressions"

echo "Fuzzing for $seconds seconds"
# New inputs go to the first folder named; the corpus is only read.
"$fuzzer" "${options[@]}" -max_total_time="$seconds" "$finds" "$corpus"
echo "No findings"

found=$(find "$finds" -type f | wc -l)
if [ "$merge" -eq 1 ]; then
  before=$(find "$corpus" -type f | wc -l)
  "$fuzzer" "${merge_options[@]}" "$corpus" "$finds" \
    2>"$build/fuzz-merge.log" || { cat "$build/fuzz-merge.log" >&2; exit 1; }
  after=$(find "$corpus" -type f | wc -l)
  echo "Merged: $((after - before)) of the $found new inputs added to fuzz/corpus/png"
else
  echo "$found new inputs are in $finds. To add those that reach new code to the corpus:"
  echo "  $fuzzer ${merge_options[*]} $corpus $finds"
  echo "or fuzz again with fuzz/run.sh --merge [SECONDS]."
fi
