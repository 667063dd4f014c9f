#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build/fuzz and runs each for FUZZ_SECONDS (default 60), side by side, seeded with its
# corpus in fuzz/corpus/<name>. New inputs go to build/fuzz/found/<name>, not into the
# repository; a crash leaves its input in build/fuzz/crashes/ and fails the run. A crash found
# is fixed, and its input is added to the corpus (the replay tests then keep it fixed).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_BUILD_JOBS:-4}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
mapfile -t targets < <(cd build/fuzz/fuzz && ls fuzz_* | sed 's/^fuzz_//' | grep -v '\.')
mkdir -p build/fuzz/crashes
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/found/$t"
  # Leaks are the process's own at exit (fonts and the game kept for the next input).
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$t-" \
    "build/fuzz/found/$t" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "build/fuzz/$t.log" | grep -oE '[0-9]+$' || echo "?")
    echo "fuzz: $t: ${seconds} s, $runs runs, no crash"
  else
    echo "fuzz: $t FAILED (build/fuzz/$t.log):"
    grep -E 'ERROR|SUMMARY|Test unit written' "build/fuzz/$t.log" | head -5 || tail -20 "build/fuzz/$t.log"
    status=1
  fi
done
exit $status
