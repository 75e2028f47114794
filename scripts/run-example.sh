#!/usr/bin/env bash
# Installs what the build needs, builds the library and the sample host, and
# posts the example die layout with the example ISO G-code tuning.
#
#   scripts/run-example.sh [TUNING [LAYOUT]]
#
# Defaults: examples/iso-gcode.tun and examples/mm-bottle-layout.cf2. The NC
# program goes to $OUT_DIR (default build/example), named after the layout.
# BUILD_DIR (default build) and JOBS (default: all processors) set the build.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
TUNING=${1:-examples/iso-gcode.tun}
LAYOUT=${2:-examples/mm-bottle-layout.cf2}
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
OUT_DIR=${OUT_DIR:-$BUILD_DIR/example}

scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR"
cmake --build "$BUILD_DIR" -j "$JOBS" --target quillmar-host

mkdir -p "$OUT_DIR"
name=$(basename "$LAYOUT")
OUT="$OUT_DIR/${name%.*}.nc"
"$BUILD_DIR/quillmar-host" --tuning "$TUNING" --cff2 "$LAYOUT" --output "$OUT"
case "$OUT" in
  /*) ABS="$OUT" ;;
  *) ABS="$ROOT/$OUT" ;;
esac
if [ -e "${ABS%.nc}-2.nc" ]; then
  echo "NC program of $LAYOUT written to $ABS and the further segments beside it (${name%.*}-2.nc, ...)"
else
  echo "NC program of $LAYOUT written to $ABS"
fi
