#!/usr/bin/env bash
# Installs the dependencies, checks the layout of the code, builds everything
# and runs every test, plays the walk-throughs once more in an X window
# (Xvfb), builds it all once more with clang (-Wshadow, warnings as errors)
# and runs the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the runtime, core and statistics tests
# under ThreadSanitizer.
# Last, every libFuzzer target runs for 60 seconds, one per core at a time
# (scripts/fuzz.sh).
# SHAPES_SKIP_SANITIZERS=1 skips the sanitizer runs, SHAPES_SKIP_FUZZ=1 the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
# The tree follows its .clang-format, includes sorted in blocks too (tables of names are kept as laid out,
# between "clang-format off" and "on").
git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
# The walk-throughs again in a real X window (Xvfb), under a window manager and without one.
bash scripts/walkthroughs_x11.sh ci
if [ "${SHAPES_SKIP_SANITIZERS:-0}" != "1" ]; then
  # One clang build checks -Wshadow (any warning fails it) and runs the suite
  # under AddressSanitizer and UndefinedBehaviorSanitizer.
  cmake --preset asan
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
  # The threaded layers (runtime, core, statistics) under ThreadSanitizer.
  cmake --preset tsan
  cmake --build --preset tsan -j "$jobs"
  ctest --preset tsan -j "$jobs"
fi
if [ "${SHAPES_SKIP_FUZZ:-0}" != "1" ]; then
  FUZZ_BUILD_JOBS="$jobs" FUZZ_PARALLEL="$jobs" bash scripts/fuzz.sh 60
fi
