#!/usr/bin/env bash
# The desktop figures, each printed with its goal: start-up, resident memory, idle CPU, the
# figures of a pop (CPU per thread, pixels redrawn, click to picture, smoothness, memory) and
# the busy frame. Runs under a private Xvfb display.
#   bench/desktop/run.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ -z "${BP_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env BP_BENCH_DISPLAY=1 "$0" "$build"
fi
bench/desktop/startup.sh "$build"
bench/desktop/idle.sh "$build"
bench/desktop/pop-figures.sh "$build"
"$build"/bench/bp_desktop_bench --benchmark_min_time=0.5 2>/dev/null | grep -E "^BM_|^Bench"
