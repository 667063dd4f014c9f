#!/usr/bin/env python3
"""The pixel bp_cell_pixels prints for a group's cell, touched through the driver on the same
board, selects that group: the cell it names and exactly the number of blocks asked for.

    check.py CELL_PIXELS DRIVER
"""
import json
import subprocess
import sys

SETTLE = 8
# Screen sizes of phones, of the desktop window and of a landscape window.
CASES = [(540, 960, 5), (540, 960, 10), (1080, 1920, 5), (360, 640, 7), (1024, 600, 5)]


def main():
    cells, driver = sys.argv[1], sys.argv[2]
    wrong = []
    for w, h, size in CASES:
        out = subprocess.run([cells, str(w), str(h), str(SETTLE), str(size)], capture_output=True,
                             text=True, timeout=120)
        if out.returncode != 0:
            wrong.append(f"{w}x{h}, group of {size}: {out.stderr.strip()}")
            continue
        try:
            first, samples = (line.split() for line in out.stdout.splitlines())
            seed, x, y, px, py = (int(v) for v in first)
            in_group = sum(int(g) for g in samples[2::3])
        except ValueError:
            wrong.append(f"{w}x{h}, group of {size}: unreadable output {out.stdout!r:.80}")
            continue
        script = (f"screen {w} {h}\nload 1\nframes {SETTLE * 60}\n"
                  f"touch {px} {h - py}\nframes 1\nstate\n")
        reply = subprocess.run([driver, "--seed", str(seed)], input=script, capture_output=True,
                               text=True, timeout=120).stdout.splitlines()[-1]
        selected = json.loads(reply)["state"]["play"]["selected"]
        if len(selected) != size or [x, y] not in selected or in_group != size:
            wrong.append(f"{w}x{h}, seed {seed}: the touch at ({px}, {py}) for cell ({x}, {y}) "
                         f"selected {selected}; {in_group} samples marked in the group")
    for line in wrong:
        print(f"cell pixels check: {line}")
    print(f"cell pixels check: {len(CASES)} cases, {len(wrong)} wrong")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
