# Shared by the desktop timing scripts (sourced). They need a display: run.sh gives them Xvfb.

# CPU a process has used, in nanoseconds, all its threads (the scheduler's own count, finer
# than the clock ticks of /proc/PID/stat).
cpu_ns() {
  local sum=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run _ <"$t" 2>/dev/null || continue
    sum=$((sum + run))
  done
  echo "$sum"
}

# utime + stime from /proc/PID/stat, in clock ticks.
cpu_ticks() {
  # The name field may hold spaces; count fields from after its closing parenthesis.
  local rest
  rest=$(sed 's/^.*) //' /proc/"$1"/stat)
  set -- $rest
  echo $((${12} + ${13}))
}

now_ns() { date +%s%N; }

# Starts the game in the background; sets GAME_PID. Logs go to $tmp/game.log. The timings are
# of the game, not of the first launch's consent form: the choice is made already (declined,
# so no ad covers the board either).
start_game() {
  mkdir -p "$tmp/data"
  [ -e "$tmp/data/consent.txt" ] || printf 'declined\n' >"$tmp/data/consent.txt"
  "$BLOCKPOP" --data-dir "$tmp/data" "$@" >"$tmp/game.log" 2>&1 &
  GAME_PID=$!
}

stop_game() {
  if [ -n "${GAME_PID:-}" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
  fi
  GAME_PID=
}

# Waits until the game's window is mapped; prints its X id.
game_window() {
  local i id
  for i in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

setup_bench() {
  local build=${1:-build/release}
  BLOCKPOP=$build/blockpop
  DRIVER=$build/blockpop-driver
  [ -x "$BLOCKPOP" ] || { echo "no $BLOCKPOP: build first" >&2; exit 1; }
  [ -n "${DISPLAY:-}" ] || { echo "needs a display (bench/desktop/run.sh starts Xvfb)" >&2; exit 1; }
  tmp=$(mktemp -d)
  trap 'stop_game; rm -rf "$tmp"' EXIT
}

# Finds a seed whose first Classic board (after SETTLE seconds) holds a group of exactly
# SIZE blocks; sets SEED, CELL_X, CELL_Y (the group's cell) and PX, PY (its window pixel in
# a 540 x 960 window). Needs DRIVER and tmp (setup_bench).
find_group_seed() {
  local size=$1 settle=$2 s cell
  SEED=
  for s in $(seq 1 400); do
    if cell=$(printf 'screen 540 960\nload 1\nframes %d\nstate\n' $((settle * 60)) |
      "$DRIVER" --seed "$s" --data-dir "$tmp/driver" |
      /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/find_group.py" "$size"); then
      SEED=$s
      break
    fi
  done
  [ -n "$SEED" ] || return 1
  read -r CELL_X CELL_Y <<<"$cell"
  # The camera shows the board's full width (half-width 324.9 world units) centred on the
  # window; cells are 64 units, the board's corner at (-320, -320).
  read -r PX PY <<<"$(awk -v x="$CELL_X" -v y="$CELL_Y" 'BEGIN { k = 540 / 649.8;
    printf "%d %d", 270 + (-288 + 64 * x) * k, 480 - (-288 + 64 * y) * k }')"
}
