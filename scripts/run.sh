#!/usr/bin/env bash
# Builds the suite and starts a program (Dorvane unless another is named) in
# the examples folder, so its file dialogs open next to the example data.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-Dorvane}"
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target "$program"
cd examples
exec ../build/dev/bin/"$program"
