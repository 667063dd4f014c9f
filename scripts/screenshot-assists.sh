#!/usr/bin/env bash
# Window screenshots of the play aids, played by keyboard alone: a Classic board with the
# block symbols in both states, the keyboard's cursor on a highlighted group and the points
# preview under the board, then the hint's pulse. Usage:
#   scripts/screenshot-assists.sh [OUT_DIR] [BUILD_DIR]
# Writes OUT_DIR/assists-WxH-selected.png and OUT_DIR/assists-WxH-hint.png for 360x640 and
# 1080x1920. Starts its own Xvfb, large enough for the tall window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/shots}")
build=$(realpath -m "${2:-$root/build/release}")
if [ -z "${ASSISTS_XVFB:-}" ]; then
  ASSISTS_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x2400x24" "$0" "$out" "$build"
fi
mkdir -p "$out"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
seed=${SEED:-3}
for size in 360x640 1080x1920; do
  w=${size%x*} h=${size#*x}
  # The same seed lays out the same board in the driver: find the keys from the cursor's
  # first cell (4, 4) to the largest group near it.
  keys=$(printf 'screen %s %s\nload 1\nframes 480\nstate\n' "$w" "$h" |
    "$build/blockpop-driver" --seed "$seed" | /usr/bin/python3 -c '
import json, sys
rows = json.loads(sys.stdin.read().splitlines()[-1])["state"]["play"]["board"]
grid = {(x, 9 - r): c for r, line in enumerate(rows) for x, c in enumerate(line) if c != "."}
best = None
for start in sorted(grid):
    seen, todo, group = {start}, [start], []
    while todo:
        x, y = todo.pop(); group.append((x, y))
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if n not in seen and grid.get(n) == grid[start]:
                seen.add(n); todo.append(n)
    cell = min(group, key=lambda c: abs(c[0] - 4) + abs(c[1] - 4))
    score = (len(group), -abs(cell[0] - 4) - abs(cell[1] - 4))
    if best is None or score > best[0]:
        best = (score, cell)
x, y = best[1]
keys = ["Up"]  # shows the cursor where it starts
keys += ["Right" if x > 4 else "Left"] * abs(x - 4) + ["Up" if y > 4 else "Down"] * abs(y - 4)
keys[1:1] = []
print(" ".join(keys + ["Down"] * 0))
')
  "$build/blockpop" --data-dir "$tmp/data-$size" --mode classic --seed "$seed" --size "$size" >"$tmp/game.log" 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || { echo "screenshot-assists: the window did not appear" >&2; exit 1; }
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 3
  # A first launch asks for consent: Tab shows the focus on the form's first button, Decline.
  xdotool key --window "$wid" Tab
  sleep 0.2
  xdotool key --window "$wid" Return
  sleep 5
  # The first arrow shows the cursor; the others walk it; Return taps the cell under it.
  for k in $keys Return; do
    xdotool key --window "$wid" "$k"
    sleep 0.1
  done
  sleep 0.6
  import -window "$wid" "$out/assists-$size-selected.png"
  # The hint's button, then a moment into its pulse.
  xdotool key --window "$wid" Tab Tab
  sleep 0.1
  xdotool key --window "$wid" Return
  sleep 0.7
  import -window "$wid" "$out/assists-$size-hint.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  echo "$size: keys $keys Return: $out/assists-$size-selected.png $out/assists-$size-hint.png"
done
