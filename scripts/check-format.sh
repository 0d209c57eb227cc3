#!/usr/bin/env bash
# Fails when a C or C++ source of the repository differs from what clang-format makes of
# it with the committed .clang-format; `clang-format -i FILE` puts a file right.
set -euo pipefail
cd "$(dirname "$0")/.."
find bench fuzz src tests tools \( -name '*.c' -o -name '*.cc' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
