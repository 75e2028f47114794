#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for a bounded time. Fails when any target finds a crash, a leak,
# undefined behaviour, a broken invariant, a timeout or runaway memory.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TARGETS   targets to run (default: all six)
#   FUZZ_RUNS      stop each target after this many inputs (or the time,
#                  whichever comes first)
#   FUZZ_BUILD_DIR build folder (default build-fuzz); corpora and findings
#                  go to its fuzz-work folder (FUZZ_WORK_DIR)
#   FUZZ_FORKS     run each target in this many processes (default 1); a
#                  timeout or runaway memory still counts as a finding
#   FUZZ_NO_BUILD  set: use the targets already built in FUZZ_BUILD_DIR (for
#                  several runs at once on one build)
#   JOBS           build parallelism
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_FORKS=${FUZZ_FORKS:-1}
JOBS=${JOBS:-$(nproc)}
TARGETS=${FUZZ_TARGETS:-"tuning_line rtd_def cff2 template record_store entry_calls"}
WORK=${FUZZ_WORK_DIR:-$BUILD_DIR/fuzz-work}

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} \
    cmake -S . -B "$BUILD_DIR" -DQMR_FUZZ=ON -DQMR_TESTS=OFF -DQMR_UI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" --target fuzz_all -j "$JOBS"
fi

mkdir -p "$WORK/tmp"
WORK=$(cd "$WORK" && pwd)
# The words the readers look for: type words, keys and markers of the
# vocabulary, directive names and keywords, records of the other formats.
DICT="$WORK/quillmar.dict"
{
  sed -n 's/^inline const CString [A-Za-z0-9_]*{\("[^"]*"\)};.*/\1/p' tuning/Vocabulary.h
  sed -n 's/^{[0-9]*, \("[^" ][^"]*"\)},.*/\1/p' resources/strings_directives.inc
  printf '"%s"\n' '<@' '<RTD(' 'RTD(' ')>' '[' ']' '(' ')' ',' 'chr(' 'chr(13)chr(10)' 'NINIT' \
    'MAIN' 'UR' 'SUB' 'C' 'UI' 'UM' 'T' 'A' 'L' 'QMRREC1\x0a' 'Date' 'Data' '\x0d\x0a' '_' 'HIDE'
} | sort -u >"$DICT"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets keep their record store and scratch files in TMPDIR; a memory
# file system spares the disk the syncs of every save.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/qmr-fuzz.XXXXXX)
else
  TMPDIR="$WORK/tmp"
fi
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

failed=()
for t in $TARGETS; do
  bin="$BUILD_DIR/fuzz/fuzz_$t"
  corpus="$WORK/corpus/$t"
  findings="$WORK/findings/$t"
  mkdir -p "$corpus" "$findings"
  seeds=("fuzz/corpus/$t")
  # Real layouts from the tests seed the CFF2 reader too.
  if [ "$t" = cff2 ]; then seeds+=("tests/data/cff2"); fi
  limit=(-max_total_time="$FUZZ_SECONDS")
  if [ -n "${FUZZ_RUNS:-}" ]; then limit+=(-runs="$FUZZ_RUNS"); fi
  fork=()
  if [ "$FUZZ_FORKS" -gt 1 ]; then fork=(-fork="$FUZZ_FORKS" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0); fi
  echo "== fuzz_$t (${FUZZ_SECONDS} s${FUZZ_RUNS:+ or $FUZZ_RUNS runs}) at $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
  if ! "$bin" "${limit[@]}" "${fork[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -dict="$DICT" \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$WORK/$t.log" 2>&1; then
    failed+=("$t")
    echo "fuzz_$t: FINDING (log $WORK/$t.log, input in $findings/)" >&2
    grep -E 'ERROR|SUMMARY|invariant|runtime error' "$WORK/$t.log" | head -20 >&2 || true
  else
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|slowest_unit_time_sec|peak_rss_mb)|^Done' \
      "$WORK/$t.log" || tail -2 "$WORK/$t.log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: no findings"
