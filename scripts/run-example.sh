#!/usr/bin/env bash
# Installs what the build needs, builds the library and the sample host, and
# posts a CFF2 die layout with a tuning.
#
#   scripts/run-example.sh [TUNING [LAYOUT]]
#
# Defaults: examples/iso-gcode.tun and examples/mm-tray-layout.cf2 of this
# repository. Paths given, here or in OUT_DIR and BUILD_DIR, are taken from
# the folder the script is called from. The NC program goes to OUT_DIR
# (default build/example of the repository), named after the layout; the
# sample host lists the files it wrote. BUILD_DIR (default build of the
# repository) and JOBS (default: all processors) set the build, which is the
# Release configuration without the tests.
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
ROOT=$(pwd)

# A path as the caller means it.
from_caller() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$caller/$1" ;;
  esac
}

TUNING=$(from_caller "${1:-$ROOT/examples/iso-gcode.tun}")
LAYOUT=$(from_caller "${2:-$ROOT/examples/mm-tray-layout.cf2}")
BUILD_DIR=$(from_caller "${BUILD_DIR:-$ROOT/build}")
OUT_DIR=$(from_caller "${OUT_DIR:-$BUILD_DIR/example}")
JOBS=${JOBS:-$(nproc)}

# QMR_EXAMPLE_NO_SETUP=1: post with the host already built in BUILD_DIR.
if [ -z "${QMR_EXAMPLE_NO_SETUP:-}" ]; then
  scripts/install-deps.sh
  # The tests need the test toolchain (scripts/install-test-deps.sh); the
  # library and the host do not.
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQMR_TESTS=OFF
  cmake --build "$BUILD_DIR" -j "$JOBS" --target quillmar-host
fi

mkdir -p "$OUT_DIR"
name=$(basename "$LAYOUT")
"$BUILD_DIR/quillmar-host" --tuning "$TUNING" --cff2 "$LAYOUT" --output "$OUT_DIR/${name%.*}.nc"
