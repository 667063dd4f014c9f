#!/usr/bin/env bash
# Runs one preset's tests; the windowed tests run under a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$preset"
fi
exec ctest --preset "$preset"
