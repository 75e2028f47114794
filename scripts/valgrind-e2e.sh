#!/usr/bin/env bash
# Runs the end-to-end tests under valgrind's memcheck: the library loaded by
# the tests and the host program they start, checked for invalid reads and
# writes, uses of uninitialised memory and leaks. Needs a build without the
# sanitizers (they and valgrind do not mix); slow, so not part of CI.
#
#   BUILD_DIR  build folder (default build-valgrind)
#   JOBS       build parallelism
#   further arguments go to the test program (--gtest_filter=...)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-valgrind}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -DQMR_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_e2e
log="$BUILD_DIR/valgrind-e2e.log"
rm -f "$log".*
# Children are traced too (the host program); nm only reads the export list.
if valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --track-origins=yes --trace-children=yes \
    --trace-children-skip='*/nm' --suppressions=scripts/valgrind.supp --log-file="$log.%p" \
    "$BUILD_DIR/tests/test_e2e" "$@"; then
  status=0
else
  status=$?
fi
# Every process's report must be clean (a shell that became nm has none).
bad=0
for f in "$log".*; do
  if grep -q 'ERROR SUMMARY: [1-9]' "$f"; then
    bad=1
    echo "valgrind found errors, see $f:" >&2
    grep -A3 -E '^==[0-9]+== (Invalid|Conditional|Use of|Syscall|Mismatched|[0-9,]+ bytes in)' "$f" | head -40 >&2
  fi
done
if [ "$status" -ne 0 ] || [ "$bad" -ne 0 ]; then
  echo "valgrind-e2e: FAILED (status $status)" >&2
  exit 1
fi
echo "valgrind-e2e: clean ($(ls "$log".* | wc -l) processes)"
