#!/usr/bin/env bash
# Builds the Release configuration with the benchmarks and runs them.
#   scripts/bench.sh                      every benchmark
#   scripts/bench.sh Generation           only bench_Generation
#   scripts/bench.sh Generation --benchmark_filter=BM_Generation/1000000
# Environment: BUILD_DIR (default build-bench), JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQMR_BENCH=ON -DQMR_TESTS=OFF -DQMR_SANITIZE=OFF -DQMR_UI=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" >/dev/null
names=()
if [[ $# -gt 0 && $1 != -* ]]; then
  names=("$1")
  shift
else
  for b in "$BUILD_DIR"/bench/bench_*; do names+=("$(basename "$b" | sed 's/^bench_//')"); done
fi
for name in "${names[@]}"; do
  echo "== bench_$name"
  "$BUILD_DIR/bench/bench_$name" "$@"
done
