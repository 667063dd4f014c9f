#!/usr/bin/env bash
# The sanitizer soaks side by side: blockpop-soak of the debug build (AddressSanitizer +
# UndefinedBehaviorSanitizer) and of the tsan build (ThreadSanitizer), each line of their
# output marked with its build. Arguments go to both; with --split first the two share the
# games, the odd ones under AddressSanitizer, the even ones under ThreadSanitizer.
#   scripts/soak-sanitizers.sh [--split] SOAK-ARGS...
set -uo pipefail
cd "$(dirname "$0")/.."
asan=()
tsan=()
if [ "${1:-}" = "--split" ]; then
  shift
  asan=(--shard 1/2)
  tsan=(--shard 0/2)
fi
./build/debug/blockpop-soak "$@" "${asan[@]}" 2>&1 | sed -u 's/^/asan: /' &
asanPid=$!
TSAN_OPTIONS=${TSAN_OPTIONS:-"halt_on_error=1 second_deadlock_stack=1"} \
  ./build/tsan/blockpop-soak "$@" "${tsan[@]}" 2>&1 | sed -u 's/^/tsan: /'
tsanStatus=$?
wait $asanPid
asanStatus=$?
if [ $asanStatus -ne 0 ] || [ $tsanStatus -ne 0 ]; then
  echo "soak-sanitizers: FAILED (asan exit $asanStatus, tsan exit $tsanStatus)"
  exit 1
fi
