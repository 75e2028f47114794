#!/usr/bin/env bash
# Writes a PNG of every page and dialog of the editor, with millimetre and
# inch display and with their features switched on, under build/screenshots/
# (or the folder given). The pictures are taken on a virtual display of their
# own; each picture's layout is checked on the way (no caption cut, nothing
# overlapping, every page within its size).
#
#   scripts/screenshots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
out=${1:-$BUILD_DIR/screenshots}
# The folder may be one that scripts/run-example.sh configured without the
# tests: they are switched on, whatever the configuration.
cmake -S . -B "$BUILD_DIR" -DQMR_TESTS=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_ui >/dev/null
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
QMR_SCREENSHOT_DIR=$out scripts/with-xvfb.sh "$BUILD_DIR/tests/test_ui" --gtest_filter='Screenshots.*' --gtest_brief=1
echo "wrote $(ls "$out" | wc -l) pictures to $out"
