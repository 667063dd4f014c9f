#!/usr/bin/env bash
# Screenshots of a Classic board in the window: a selected group, then the moment its pop is
# under way (bursts, score numbers). Usage: scripts/screenshot-pop.sh [OUT_DIR] [BUILD_DIR]
# Starts its own Xvfb when there is no display. Writes OUT_DIR/selected.png, OUT_DIR/mid-pop.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/shots}")
build=$(realpath -m "${2:-$root/build/release}")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$out" "$build"
fi
. "$root/bench/desktop/common.sh"
setup_bench "$build"
mkdir -p "$out"
size=${GROUP:-10} settle=${SETTLE:-7}
find_group_seed "$size" "$settle" || { echo "screenshot-pop: no seed with a group of $size" >&2; exit 1; }
seed=$SEED cx=$CELL_X cy=$CELL_Y px=$PX py=$PY
start_game --seed "$seed" --size 540x960 --mode classic
wid=$(game_window) || { echo "screenshot-pop: the window did not appear" >&2; exit 1; }
sleep "$settle"
xdotool mousemove --window "$wid" "$px" "$py" click 1
sleep 0.5
import -window "$wid" "$out/selected.png"
xdotool click 1
sleep "${MIDPOP:-0.35}"
import -window "$wid" "$out/mid-pop.png"
echo "seed $seed, group of $size at cell $cx,$cy: $out/selected.png $out/mid-pop.png"
