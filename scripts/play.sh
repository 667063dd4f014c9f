#!/usr/bin/env bash
# Runs the game in a window; with no display (or no window build) it plays the demo script
# through the headless driver and prints its replies.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/release/blockpop ]; then
  exec ./build/release/blockpop "$@"
fi
echo "play: no display; running the headless demo instead" >&2
exec ./build/release/blockpop-driver --script scripts/demo.txt
