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
  CELLS=$build/bench/bp_cell_pixels
  [ -x "$BLOCKPOP" ] || { echo "no $BLOCKPOP: build first" >&2; exit 1; }
  [ -n "${DISPLAY:-}" ] || { echo "needs a display (bench/desktop/run.sh starts Xvfb)" >&2; exit 1; }
  tmp=$(mktemp -d)
  trap 'stop_game; rm -rf "$tmp"' EXIT
}

# Finds a seed whose first Classic board (after SETTLE seconds) holds a group of exactly
# SIZE blocks; sets SEED, CELL_X, CELL_Y (the group's cell) and PX, PY (its pixel in a
# 540 x 960 window, from the top-left). The game lays the board out itself (CELLS, from
# setup_bench), so the clicks land on the cell whatever the play scene's layout. Also sets
# SAMPLES ("X Y" of a pixel in every cell's block) and IN_GROUP (1 or 0 for each of them).
find_group_seed() {
  local size=$1 settle=$2 found t i
  [ -x "$CELLS" ] || { echo "no $CELLS: build first" >&2; return 1; }
  found=$("$CELLS" 540 960 "$settle" "$size") || return 1
  read -r SEED CELL_X CELL_Y PX PY <<<"$(head -1 <<<"$found")"
  read -ra t <<<"$(sed -n 2p <<<"$found")"
  SAMPLES= IN_GROUP=
  for ((i = 0; i + 2 < ${#t[@]}; i += 3)); do
    SAMPLES+=" ${t[i]} ${t[i + 1]}"
    IN_GROUP+=" ${t[i + 2]}"
  done
}

# With BENCH_FIGURES naming a file (bench/table.py sets it), each figure is also appended
# there as one "key value" line, for the table to collect.
figure() {
  if [ -n "${BENCH_FIGURES:-}" ]; then echo "$1 $2" >>"$BENCH_FIGURES"; fi
}
