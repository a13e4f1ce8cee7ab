#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test, then the
# same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# SHAPES_SKIP_SANITIZERS=1 skips the second run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
if [ "${SHAPES_SKIP_SANITIZERS:-0}" != "1" ]; then
  cmake --preset asan
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
fi
