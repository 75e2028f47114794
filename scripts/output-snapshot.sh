#!/usr/bin/env bash
# Records what a broad set of jobs generates (bench/snapshot/OutputSnapshot.cpp:
# both example tunings with every CFF2 layout, the golden jobs, synthetic
# layouts up to 200,000 elements; every output entry and the debug list), or
# compares it byte for byte with a recording made earlier.
#
#   scripts/output-snapshot.sh record DIR    write the outputs into DIR
#   scripts/output-snapshot.sh compare DIR   generate again and compare with DIR
#
# Environment: BUILD_DIR (default build-bench, the Release configuration of
# scripts/bench.sh), JOBS, MAXSIZE (largest synthetic layout, default 200000).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -ne 2 || ( $1 != record && $1 != compare ) ]]; then
  echo "usage: $0 record|compare DIR" >&2
  exit 2
fi
mode=$1
dir=$2
BUILD_DIR=${BUILD_DIR:-build-bench}
JOBS=${JOBS:-$(nproc)}
MAXSIZE=${MAXSIZE:-200000}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQMR_BENCH=ON -DQMR_SANITIZE=OFF -DQMR_UI=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target qmr_output_snapshot >/dev/null
tool="$BUILD_DIR/bench/qmr_output_snapshot"

if [[ $mode == record ]]; then
  rm -rf "$dir"
  "$tool" "$dir" "$MAXSIZE"
  echo "recorded $(ls "$dir" | wc -l) jobs in $dir"
  exit 0
fi

[[ -d $dir ]] || { echo "no recording in $dir" >&2; exit 2; }
new=$(mktemp -d)
trap 'rm -rf "$new"' EXIT
"$tool" "$new" "$MAXSIZE"
bad=0
for f in "$dir"/*.out; do
  name=$(basename "$f")
  if [[ ! -f $new/$name ]]; then
    echo "MISSING $name"
    bad=$((bad + 1))
  elif ! cmp -s "$f" "$new/$name"; then
    echo "DIFFERS $name: $(cmp "$f" "$new/$name" 2>&1 | head -1)"
    bad=$((bad + 1))
  fi
done
for f in "$new"/*.out; do
  [[ -f $dir/$(basename "$f") ]] || { echo "NEW $(basename "$f")"; bad=$((bad + 1)); }
done
total=$(ls "$dir"/*.out | wc -l)
if [[ $bad -ne 0 ]]; then
  echo "$bad of $total jobs differ"
  exit 1
fi
echo "all $total jobs identical"
