#!/usr/bin/env bash
# Runs one preset's tests; the windowed tests run under a private Xvfb display. Tests run
# side by side, one per core (JOBS, by default all of them) and at least eight: many of them
# wait on frames and timers more than they compute.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -lt 8 ] && jobs=8
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$preset" -j "$jobs"
fi
exec ctest --preset "$preset" -j "$jobs"
