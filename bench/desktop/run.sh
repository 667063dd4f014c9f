#!/usr/bin/env bash
# The desktop figures, each printed with its goal: start-up, resident memory, idle CPU, the
# figures of a pop (CPU per thread, pixels redrawn, click to picture, smoothness, memory) and
# the busy frame. Runs under a private Xvfb display.
#   bench/desktop/run.sh [BUILD_DIR]     (default build/release)
# BENCH_QUICK=1: fewer runs and shorter spans, for a fast look. BENCH_FIGURES: a file that
# collects every figure as "key value" lines; BENCH_DESKTOP_JSON: the busy frame's results
# as Google Benchmark JSON, BENCH_REPS repetitions of it (bench/table.py sets these).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ -z "${BP_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x2048x24" env BP_BENCH_DISPLAY=1 "$0" "$build"
fi
if [ "${BENCH_QUICK:-0}" = 1 ]; then
  startup_runs=5 idle_span=5 pop_runs=1 min_time=0.1
else
  startup_runs=${RUNS:-15} idle_span=${SPAN:-10} pop_runs=${RUNS:-5} min_time=0.5
fi
reps=${BENCH_REPS:-1}

# A step that fails is reported and the others still run; the exit status tells.
status=0
step() { "$@" || { echo "run.sh: failed: $*" >&2; status=1; }; }

busy_frame() {
  local args=(--benchmark_min_time="$min_time" --benchmark_repetitions="$reps")
  [ "$reps" -le 1 ] || args+=(--benchmark_report_aggregates_only=true)
  [ -z "${BENCH_DESKTOP_JSON:-}" ] ||
    args+=(--benchmark_out="$BENCH_DESKTOP_JSON" --benchmark_out_format=json)
  "$build"/bench/bp_desktop_bench "${args[@]}" 2>/dev/null | grep -E "^BM_|^Bench"
}

step env RUNS="$startup_runs" bench/desktop/startup.sh "$build"
step env SPAN="$idle_span" bench/desktop/idle.sh "$build"
step env RUNS="$pop_runs" bench/desktop/pop-figures.sh "$build"
step busy_frame
exit "$status"
