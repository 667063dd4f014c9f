#!/usr/bin/env python3
"""Finds a group to pop on another game's board, from its window's pixels alone.

    cells.py COLS ROWS MIN MAX < window.ppm

The board is the box of the picture's strongly coloured pixels, split into COLS x ROWS cells;
each cell is told by the colour of a pixel near its left edge (clear of any symbol drawn in
its middle). Prints two lines: the pixel to click in the middle of a group of MIN..MAX
same-coloured cells (the size nearest the middle of the range), and "X Y IN_GROUP" for a
sample pixel of every cell, so that the caller can tell what the click changed. Exit status 1
when the picture holds no such board or group.
"""
import sys


def read_ppm(data):
    parts = []
    pos = 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        parts.append(data[start:pos])
    if parts[0] != b"P6":
        raise ValueError("not a binary PPM")
    w, h = int(parts[1]), int(parts[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


def main():
    cols, rows, lo, hi = (int(a) for a in sys.argv[1:5])
    w, h, px = read_ppm(sys.stdin.buffer.read())

    def at(x, y):
        i = (y * w + x) * 3
        return px[i], px[i + 1], px[i + 2]

    def strong(c):
        return max(c) - min(c) > 60

    xs, ys = [], []
    for y in range(0, h, 2):
        for x in range(0, w, 2):
            if strong(at(x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        print("cells.py: no board in the picture", file=sys.stderr)
        return 1
    x0, x1, y0, y1 = min(xs), max(xs) + 2, min(ys), max(ys) + 2
    cw, ch = (x1 - x0) / cols, (y1 - y0) / rows
    samples, colours = [], []
    for r in range(rows):
        for c in range(cols):
            sx, sy = int(x0 + (c + 0.14) * cw), int(y0 + (r + 0.5) * ch)
            colour = at(sx, sy)
            if not strong(colour):
                print(f"cells.py: cell {c},{r} is not a block", file=sys.stderr)
                return 1
            samples.append((sx, sy))
            colours.append(colour)
    # Same colour within a little: gloss and anti-aliasing vary the last bits.
    kinds = []
    kind_of = []
    for colour in colours:
        for k, ref in enumerate(kinds):
            if all(abs(a - b) <= 24 for a, b in zip(colour, ref)):
                kind_of.append(k)
                break
        else:
            kinds.append(colour)
            kind_of.append(len(kinds) - 1)
    seen = [False] * len(colours)
    best = None
    for start in range(len(colours)):
        if seen[start]:
            continue
        group, todo = [], [start]
        seen[start] = True
        while todo:
            i = todo.pop()
            group.append(i)
            r, c = divmod(i, cols)
            for rr, cc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
                j = rr * cols + cc
                if 0 <= rr < rows and 0 <= cc < cols and not seen[j] and kind_of[j] == kind_of[i]:
                    seen[j] = True
                    todo.append(j)
        if lo <= len(group) <= hi:
            score = abs(len(group) - (lo + hi) / 2)
            if best is None or score < best[0]:
                best = (score, group)
    if best is None:
        print(f"cells.py: no group of {lo}..{hi} blocks", file=sys.stderr)
        return 1
    group = set(best[1])
    r, c = divmod(min(group), cols)
    print(int(x0 + (c + 0.5) * cw), int(y0 + (r + 0.5) * ch), len(group))
    print(" ".join(f"{x} {y} {1 if i in group else 0}" for i, (x, y) in enumerate(samples)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
