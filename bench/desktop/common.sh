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

# Starts the game in the background; sets GAME_PID. Logs go to $tmp/game.log.
start_game() {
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
