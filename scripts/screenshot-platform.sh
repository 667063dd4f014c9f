#!/usr/bin/env bash
# Window screenshots of the platform screens a player meets: the consent form, the retry offer
# with its rewarded ad and confirmation, the end-of-game interstitial and the review request
# with its rating card. Usage: scripts/screenshot-platform.sh [OUT_DIR] [BUILD_DIR]
# Starts its own Xvfb when there is no display. Takes about four minutes (two Classic games
# are played through in real time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/shots}")
build=$(realpath -m "${2:-$root/build/release}")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$out" "$build"
fi
mkdir -p "$out"
exec /usr/bin/python3 "$root/scripts/screenshot_platform.py" "$build" "$out"
