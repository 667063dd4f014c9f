#!/usr/bin/env bash
# The headless suite (bp_tests) under ThreadSanitizer, shared by JOBS processes (gtest's
# shards: each process runs every JOBS-th test), each into build/tsan/shard-<i>.log; a failed
# shard's log is printed. Arguments go to every process (e.g. --gtest_filter=...).
set -uo pipefail
cd "$(dirname "$0")/.."
exe=build/tsan/tests/bp_tests
shards=${JOBS:-$(nproc)}
[ "$shards" -lt 1 ] && shards=1
export TSAN_OPTIONS=${TSAN_OPTIONS:-"halt_on_error=1 second_deadlock_stack=1"}
pids=()
for (( i = 0; i < shards; ++i )); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$exe" "$@" >"build/tsan/shard-$i.log" 2>&1 &
  pids+=($!)
done
status=0
tests=0
for (( i = 0; i < shards; ++i )); do
  if ! wait "${pids[$i]}"; then
    echo "tsan-tests: shard $i of $shards FAILED (build/tsan/shard-$i.log):"
    cat "build/tsan/shard-$i.log"
    status=1
  fi
  n=$(grep -oE '^\[  PASSED  \] [0-9]+' "build/tsan/shard-$i.log" | grep -oE '[0-9]+$' || echo 0)
  tests=$(( tests + n ))
done
[ $status -eq 0 ] && echo "tsan-tests: $tests tests passed in $shards processes"
exit $status
