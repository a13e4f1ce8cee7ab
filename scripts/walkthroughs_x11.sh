#!/usr/bin/env bash
# Plays every program's README walk-through and window checks once more in a
# real X window (Xvfb, 1366 x 768), after the offscreen run of the test
# suite. Screenshots go to build/<preset>/bin/<program>_walkthrough_xcb/.
# Usage: scripts/walkthroughs_x11.sh [preset]   (default: ci)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="build/${1:-ci}/bin"
for program in dorvane pallumet quorvid selvast teskin; do
  (cd "$bin" && SHAPES_ECHO=0 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1366x768x24" \
    "./${program}_tests" --gtest_brief=1 --gtest_filter='*Walkthrough*:*Window*')
done
