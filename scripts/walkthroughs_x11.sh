#!/usr/bin/env bash
# Plays every program's README walk-through and window checks once more in a
# real X window (Xvfb, 1366 x 768), after the offscreen run of the test
# suite: under a window manager (openbox, which places, stacks and activates
# the windows by its own rules), then without one. Screenshots go to
# build/<preset>/bin/<program>_walkthrough_xcb/ (the last run's).
# Usage: scripts/walkthroughs_x11.sh [preset]   (default: ci)
set -euo pipefail
cd "$(dirname "$0")/.."
script="$PWD/scripts/walkthroughs_x11.sh"
case "${1:-}" in
  --play)
    # Inside the X server: every program's window tests.
    cd "build/$2/bin"
    for program in dorvane pallumet quorvid selvast teskin; do
      SHAPES_ECHO=0 QT_QPA_PLATFORM=xcb "./${program}_tests" --gtest_brief=1 --gtest_filter='*Walkthrough*:*Window*'
    done
    exit 0
    ;;
  --under-openbox)
    # openbox runs the tests once it manages the screen, and ends after them.
    status=$(mktemp)
    openbox --startup "bash -c 'bash \"$script\" --play $2; echo \$? > $status; openbox --exit'"
    code=$(cat "$status")
    rm -f "$status"
    exit "${code:-1}"
    ;;
esac
preset="${1:-ci}"
screen=(-a -s "-screen 0 1366x768x24")
xvfb-run "${screen[@]}" bash "$script" --under-openbox "$preset"
xvfb-run "${screen[@]}" bash "$script" --play "$preset"
