#!/usr/bin/env bash
# CPU of the whole process for one pop of a 10-block group and its animation, in the window
# under Xvfb, tapped with xdotool (first tap selects, second pops). The board comes from the
# seed; the headless driver finds a seed whose first board has such a group.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
setup_bench "${1:-build/release}"
size=${GROUP:-10} settle=${SETTLE:-8}
find_group_seed "$size" "$settle" || { echo "pop: no seed with a group of $size found" >&2; exit 1; }
seed=$SEED cx=$CELL_X cy=$CELL_Y px=$PX py=$PY

start_game --seed "$seed" --size 540x960 --mode classic
wid=$(game_window) || { echo "pop: the window did not appear" >&2; exit 1; }
sleep "$settle"
main_ns() { read -r run _ <"/proc/$GAME_PID/task/$GAME_PID/schedstat"; echo "$run"; }
n0=$(cpu_ns "$GAME_PID") t0=$(now_ns)
sleep 2
n1=$(cpu_ns "$GAME_PID") t1=$(now_ns)
import -window "$wid" "$tmp/before.png"
xdotool mousemove --window "$wid" "$px" "$py" click 1
sleep 0.5
n2=$(cpu_ns "$GAME_PID") t2=$(now_ns) m2=$(main_ns)
xdotool click 1
sleep 4
n3=$(cpu_ns "$GAME_PID") t3=$(now_ns) m3=$(main_ns)
import -window "$wid" "$tmp/after.png"
changed=$(compare -metric AE "$tmp/before.png" "$tmp/after.png" null: 2>&1 || true)
awk -v i=$((n1 - n0)) -v it=$((t1 - t0)) -v s=$((n2 - n1)) -v st=$((t2 - t1)) \
  -v p=$((n3 - n2)) -v pt=$((t3 - t2)) -v m=$((m3 - m2)) -v seed="$seed" -v x="$cx" -v y="$cy" -v ch="$changed" 'BEGIN {
  rate = i / it
  printf "CPU per pop (group of 10 at cell %d,%d, seed %d): %.1f ms for the pop and its 4 s of animation, idle share taken off (goal <= 30 ms)\n",
    x, y, seed, (p - rate * pt) / 1e6
  printf "  of which the game thread: %.1f ms, the GL driver'"'"'s threads the rest\n", m / 1e6
  printf "  the selecting tap: %.1f ms; idle: %.3f %% of a core; pixels changed by the pop: %s\n",
    (s - rate * st) / 1e6, 100 * rate, ch }'
