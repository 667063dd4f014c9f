#!/usr/bin/env bash
# Builds the fuzz targets (only they) with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/fuzz and runs them, one per core at a time, each seeded
# with its corpus in fuzz/corpus/<name>. FUZZ_BUDGET (default 60) is the wall-clock seconds of
# the whole run: with fewer cores than targets each runs for a share of it, so a small machine
# fuzzes each target for less but every one of them (at least 5 s). FUZZ_SECONDS, when set,
# is instead the time of each target. New inputs go to build/fuzz/found/<name>, not into the
# repository; a crash leaves its input in build/fuzz/crashes/ and fails the run. A crash found
# is fixed, and its input is added to the corpus (the replay tests then keep it fixed).
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${FUZZ_BUDGET:-60}
jobs=${FUZZ_BUILD_JOBS:-4}
cores=$(nproc)
# SANITIZER_DEBUG_INFO (the Makefile's: -g1 in CI) is the debug information of the build.
cmake --preset fuzz -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 ${SANITIZER_DEBUG_INFO:--g} -DNDEBUG" >/dev/null
# The targets are the fuzz_<name> executables the configure step declared.
mapfile -t targets < <(cmake --build --preset fuzz --target help |
  sed -nE 's/^(fuzz_[A-Za-z0-9_]+): .*/\1/p' | sed 's/^fuzz_//' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets configured"
  exit 1
fi
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"
slots=$(( cores < ${#targets[@]} ? cores : ${#targets[@]} ))
rounds=$(( (${#targets[@]} + slots - 1) / slots ))
if [ -n "${FUZZ_SECONDS:-}" ]; then
  seconds=$FUZZ_SECONDS
else
  seconds=$(( budget / rounds ))
  [ "$seconds" -lt 5 ] && seconds=5
fi
echo "fuzz: ${#targets[@]} targets, $slots at a time on $cores cores, ${seconds} s each"
mkdir -p build/fuzz/crashes
status=0
for (( first = 0; first < ${#targets[@]}; first += slots )); do
  round=("${targets[@]:first:slots}")
  pids=()
  for t in "${round[@]}"; do
    mkdir -p "build/fuzz/found/$t"
    # Leaks are the process's own at exit (fonts and the game kept for the next input).
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$t-" \
      "build/fuzz/found/$t" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!round[@]}"; do
    t=${round[$i]}
    if wait "${pids[$i]}"; then
      runs=$(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "build/fuzz/$t.log" | grep -oE '[0-9]+$' || echo "?")
      echo "fuzz: $t: ${seconds} s, $runs runs, no crash"
    else
      echo "fuzz: $t FAILED (build/fuzz/$t.log):"
      grep -E 'ERROR|SUMMARY|Test unit written' "build/fuzz/$t.log" | head -5 || tail -20 "build/fuzz/$t.log"
      status=1
    fi
  done
done
exit $status
