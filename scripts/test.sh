#!/usr/bin/env bash
# Installs the dependencies, checks the layout of the code, builds everything
# and runs every test, plays the walk-throughs once more in an X window
# (Xvfb), builds it all once more with clang (-Wshadow, warnings as errors),
# then runs the same suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer.
# Last, every libFuzzer target runs for 60 seconds, one per core at a time
# (scripts/fuzz.sh).
# SHAPES_SKIP_SANITIZERS=1 skips the second run, SHAPES_SKIP_FUZZ=1 the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
# The tree follows its .clang-format (tables of names are kept as laid out,
# between "clang-format off" and "on").
git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
# The walk-throughs once more in a real X window (Xvfb).
bash scripts/walkthroughs_x11.sh ci
# The same code must build with clang, with -Wshadow, without a warning.
cmake --preset clang
cmake --build --preset clang -j "$jobs"
if [ "${SHAPES_SKIP_SANITIZERS:-0}" != "1" ]; then
  cmake --preset asan
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
fi
if [ "${SHAPES_SKIP_FUZZ:-0}" != "1" ]; then
  FUZZ_BUILD_JOBS="$jobs" FUZZ_PARALLEL="$jobs" bash scripts/fuzz.sh 60
fi
