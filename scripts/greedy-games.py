#!/usr/bin/env python3
"""Plays whole games through the headless driver and writes every reply to a transcript.

usage: greedy-games.py DRIVER OUT_DIR [--frames N]

For each mode it loads the play scene and, until the board is finished or N frames have
run, reads the board from `state`, taps the largest group twice and lets the pop play out.
The transcripts (one per mode, plus the demo script's) let two builds be compared line by
line: the same seed and the same commands must give the same replies.
"""
import json
import os
import subprocess
import sys

MODES = ["classic", "timed", "move", "onestage"]


class Driver:
    def __init__(self, path, out):
        self.proc = subprocess.Popen([path, "--seed", "7"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)
        self.out = out

    def cmd(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()
        self.out.write(line + "\n" + reply)
        return json.loads(reply)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def groups(rows):
    """Groups of two or more as lists of (x, y), largest first, then by first cell."""
    grid = {}
    for r, line in enumerate(rows):
        for x, c in enumerate(line):
            if c != ".":
                grid[(x, 9 - r)] = c
    seen, found = set(), []
    for start in sorted(grid):
        if start in seen:
            continue
        colour, todo, group = grid[start], [start], []
        seen.add(start)
        while todo:
            x, y = todo.pop()
            group.append((x, y))
            for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if n not in seen and grid.get(n) == colour:
                    seen.add(n)
                    todo.append(n)
        if len(group) >= 2:
            found.append(sorted(group))
    found.sort(key=lambda g: (-len(g), g[0]))
    return found


def play(path, mode, out_dir, cap):
    with open(os.path.join(out_dir, mode + ".txt"), "w") as out:
        d = Driver(path, out)
        d.cmd("mode " + mode)
        d.cmd("load 1")
        frames = 0
        while frames < cap:
            p = d.cmd("state")["state"]["play"]
            if p is None or p["finished"]:
                break
            if p["onProcessing"] or not p["userInputEnabled"]:
                d.cmd("frames 10")
                frames += 10
                continue
            g = groups(p["board"])
            if not g:
                d.cmd("frames 10")
                frames += 10
                continue
            x, y = g[0][0]
            d.cmd(f"tap {x} {y}")
            d.cmd("frames 1")
            d.cmd(f"tap {x} {y}")
            d.cmd("frames 5")
            d.cmd("events")
            frames += 6
        d.cmd("frames 300")
        d.cmd("state")
        d.cmd("events")
        d.close()


def extras(path, out_dir):
    """Popups, the back key and other screen shapes, with taps one frame after a resize."""
    with open(os.path.join(out_dir, "extras.txt"), "w") as out:
        d = Driver(path, out)
        d.cmd("mode move")
        d.cmd("load 1")
        d.cmd("seconds 6")
        for w, h in ((1920, 1080), (1080, 1800), (1536, 2048), (1000, 1000), (1080, 1920)):
            d.cmd(f"screen {w} {h}")
            d.cmd("frames 2")
            d.cmd("state")
            g = groups(d.cmd("state")["state"]["play"]["board"])
            x, y = g[0][0]
            d.cmd(f"tap {x} {y}")
            d.cmd("frames 1")
            d.cmd(f"tap {x} {y}")
            d.cmd("frames 90")
            d.cmd("events")
        d.cmd("press OnPauseButton")
        d.cmd("frames 30")
        d.cmd("tap 0 0")
        d.cmd("frames 1")
        d.cmd("state")
        d.cmd("key back")
        d.cmd("frames 30")
        d.cmd("press OnPauseButton")
        d.cmd("frames 30")
        d.cmd("press OnHiddenButton")
        d.cmd("frames 30")
        d.cmd("press OnSoundToggle")
        d.cmd("frames 2")
        d.cmd("state")
        d.cmd("events")
        d.close()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, out_dir = sys.argv[1], sys.argv[2]
    cap = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--frames" else 20000
    os.makedirs(out_dir, exist_ok=True)
    for mode in MODES:
        play(path, mode, out_dir, cap)
    extras(path, out_dir)
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.txt")
    with open(os.path.join(out_dir, "demo.txt"), "w") as out:
        subprocess.run([path, "--script", demo], stdout=out, check=True)


if __name__ == "__main__":
    main()
