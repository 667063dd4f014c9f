"""Reads the driver's `state` reply; prints "x y" of a cell in a group of exactly N blocks."""
import json
import sys

want = int(sys.argv[1])
reply = json.loads(sys.stdin.read().strip().splitlines()[-1])
rows = reply["state"]["play"]["board"]  # top row first
h = len(rows)
grid = {(x, h - 1 - r): c for r, line in enumerate(rows) for x, c in enumerate(line) if c != "."}
seen = set()
for cell in sorted(grid):
    if cell in seen:
        continue
    group, todo = [], [cell]
    seen.add(cell)
    while todo:
        x, y = todo.pop()
        group.append((x, y))
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if n not in seen and grid.get(n) == grid[cell]:
                seen.add(n)
                todo.append(n)
    if len(group) == want:
        print(*cell)
        sys.exit(0)
sys.exit(1)
