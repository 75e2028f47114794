#!/usr/bin/env bash
# scripts/run-example.sh takes its paths from the folder it is called from:
# a tuning, a layout and an output folder given relative to a folder outside
# the repository are found there, and the program is the sample host's.
#
#   run-example-test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/here/layouts"
cp "$src/examples/iso-gcode.tun" "$work/here/mine.tun"
cp "$src/examples/mm-tray-layout.cf2" "$work/here/layouts/tray.cf2"
cd "$work/here"
export QMR_EXAMPLE_NO_SETUP=1 BUILD_DIR=$build

OUT_DIR=out "$src/scripts/run-example.sh" mine.tun layouts/tray.cf2 >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "relative paths"; }
[[ -f out/tray.nc ]] || fail "no out/tray.nc in the caller's folder"
grep -qx "wrote $work/here/out/tray.nc" "$work/log" || { cat "$work/log" >&2; fail "the files written are not listed"; }
"$build/quillmar-host" --tuning "$src/examples/iso-gcode.tun" --cff2 "$src/examples/mm-tray-layout.cf2" \
  --output "$work/direct.nc" --quiet
cmp out/tray.nc "$work/direct.nc" || fail "the program differs from the host's own"

# The defaults are the repository's examples, wherever the script is called.
OUT_DIR=defaults "$src/scripts/run-example.sh" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "the defaults"; }
cmp defaults/mm-tray-layout.nc "$work/direct.nc" || fail "the default job differs"

# A file that is not in the caller's folder is reported there.
if OUT_DIR=out "$src/scripts/run-example.sh" nope.tun layouts/tray.cf2 >"$work/log" 2>&1; then fail "a missing tuning passed"; fi
grep -q "$work/here/nope.tun" "$work/log" || { cat "$work/log" >&2; fail "the message names another path"; }
echo "run-example.sh read mine.tun and layouts/tray.cf2 from the caller's folder"
