#!/usr/bin/env bash
# CPU of the whole process for one pop of a 10-block group and its animation, in the window
# under Xvfb, tapped with xdotool (first tap selects, second pops). The board comes from the
# seed; the headless driver finds a seed whose first board has such a group.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
setup_bench "${1:-build/release}"
size=${GROUP:-10} settle=${SETTLE:-8}
frames=$((settle * 60))
seed= cell=
for s in $(seq 1 400); do
  if cell=$(printf 'screen 540 960\nload 1\nframes %d\nstate\n' "$frames" |
    "$DRIVER" --seed "$s" --data-dir "$tmp/driver" | /usr/bin/python3 "$here/find_group.py" "$size"); then
    seed=$s
    break
  fi
done
[ -n "$seed" ] || { echo "pop: no seed with a group of $size found" >&2; exit 1; }
read -r cx cy <<<"$cell"
# The camera shows the board's full width (half-width 324.9 world units) centred on the
# window; cells are 64 units, the board's corner at (-320, -320).
read -r px py <<<"$(awk -v x="$cx" -v y="$cy" 'BEGIN { k = 540 / 649.8;
  printf "%d %d", 270 + (-288 + 64 * x) * k, 480 - (-288 + 64 * y) * k }')"

start_game --seed "$seed" --size 540x960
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
