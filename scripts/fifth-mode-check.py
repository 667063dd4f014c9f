#!/usr/bin/env python3
"""Adds a test-only fifth game mode to a copy of the tree and plays it through the driver.

usage: fifth-mode-check.py [--keep DIR] [--jobs N]

A mode is its row of the mode table (play/GameModes.h), its enumerator (play/GameMode.h) and
its picture (content/Art.cpp, kModePictures); nothing else names the modes. The check copies
the sources (tracked and new files, as they stand) to a scratch folder, adds a mode "Fifth"
there (a copy of the Move row under its own names, keys and picture), builds the driver and
plays one game of it from the title scene: its button selects it, the play scene plays it to
the end, its score goes to its own leaderboard and the statistics popup shows its row. It
prints the files the mode touched and fails when more than three had to change, or when the
mode does not reach the title, play, the leaderboards or the statistics.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
LEADERBOARD = "test_leaderboard_fifth"


def edit(root, path, change, touched):
    full = os.path.join(root, path)
    with open(full, encoding="utf-8") as f:
        text = f.read()
    new = change(text)
    if new == text:
        raise SystemExit(f"fifth-mode: could not add the mode to {path}")
    with open(full, "w", encoding="utf-8") as f:
        f.write(new)
    touched.append(path)


def enumerator(text):
    return re.sub(r"(enum class GameMode\b[^{]*\{[^}]*?)\s*\}", r"\1, Fifth = 5 }", text, count=1)


def row(text):
    # The Move row, under the new mode's names; the columns whatever the table has.
    m = re.search(r"\n    \{GameMode::Move,.*?\},\n(?=    \{|\}\);)", text, re.S)
    if not m:
        return text
    r = m.group(0)
    for old, new in [("GameMode::Move", "GameMode::Fifth"), ('"move"', '"fifth"'),
                     ('"Move"', '"Fifth"'), ('"bestScore_moves"', '"bestScore_fifth"'),
                     ("BP_LEADERBOARD_MOVES_ID", f'"{LEADERBOARD}"'),
                     ('"MovesButton"', '"FifthButton"'), ('"MOVES - 40 moves"', '"FIFTH - 40 moves"'),
                     ('"Moves"', '"Fifth"'), ("0x137A6E", "0x8A1F4C")]:
        r = r.replace(old, new)
    r = re.sub(r"\n     3,\n", "\n     5,\n", r, count=1)  # the picture number
    lines = r.split("\n")
    # The plate's caption is the line after the button's name.
    for i, line in enumerate(lines):
        if '"FifthButton"' in line and i + 1 < len(lines):
            lines[i + 1] = lines[i + 1].replace('"MOVES"', '"FIFTH"')
    r = "\n".join(lines)
    end = text.index("});", m.end() - 1)
    return text[:end] + r.lstrip("\n") + text[end:]


def picture(text):
    return re.sub(r'(\n    \{4, "mode/one-stage", \w+\},\n)', r'\1    {5, "mode/fifth", DrawBurst},\n',
                  text, count=1)


def switches(root, touched):
    """A switch on the mode that lists Move gets the new mode beside it (play like Move)."""
    for d, _, names in os.walk(root):
        if "/build" in d:
            continue
        for n in names:
            if not n.endswith(".cpp"):
                continue
            path = os.path.relpath(os.path.join(d, n), root)
            with open(os.path.join(d, n), encoding="utf-8") as f:
                text = f.read()
            if "switch (gameMode)" in text and "case GameMode::Move:" in text:
                edit(root, path, lambda t: t.replace(
                    "case GameMode::Move:", "case GameMode::Move:\n    case GameMode::Fifth:"),
                    touched)


class Driver:
    def __init__(self, exe, data):
        self.proc = subprocess.Popen([exe, "--seed", "7", "--data-dir", data],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     bufsize=1)
        self.logs = []

    def cmd(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def state(self):
        return self.cmd("state")["state"]

    def events(self):
        return self.cmd("events")["events"]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def groups(board):
    grid = {(x, 9 - r): c for r, line in enumerate(board) for x, c in enumerate(line) if c != "."}
    seen, found = set(), []
    for start in sorted(grid):
        if start in seen:
            continue
        todo, group = [start], []
        seen.add(start)
        while todo:
            x, y = todo.pop()
            group.append((x, y))
            for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if n not in seen and grid.get(n) == grid[start]:
                    seen.add(n)
                    todo.append(n)
        if len(group) >= 2:
            found.append(sorted(group))
    found.sort(key=lambda g: (-len(g), g[0]))
    return found


def play(exe, data):
    problems = []
    d = Driver(exe, data)
    d.cmd("platform consent not_required")
    d.cmd("load 0")
    d.cmd("frames 30")
    position = 4  # the picker's buttons stand in the table's order: the new row is the fifth
    d.cmd(f"press OnModeButtonClicked {position}")
    title = d.state()["title"]
    texts = [e.get("text") for e in d.events() if e.get("t") == "log"]
    if title["gameMode"] != "Fifth" or "sender:FifthButton" not in texts:
        problems.append(f"title: button {position} gave {title['gameMode']} ({texts})")
    label = d.state()["labels"].get("modeText", {}).get("text")
    if label != "FIFTH - 40 moves":
        problems.append(f"title: the description line reads {label!r}")
    d.cmd("press OnPlayButton")
    d.cmd("frames 200")
    s = d.state()
    if s["scene"] != 1 or s["gameMode"] != "Fifth":
        problems.append(f"play: scene {s['scene']}, mode {s['gameMode']}")
    frames = 0
    while frames < 30000:
        p = d.state()["play"]
        if p is None or p["finished"]:
            break
        found = groups(p["board"]) if p["userInputEnabled"] and not p["onProcessing"] else []
        if not found:
            d.cmd("frames 10")
            frames += 10
            continue
        x, y = found[0][0]
        d.cmd(f"tap {x} {y}")
        d.cmd("frames 2")
        d.cmd(f"tap {x} {y}")
        d.cmd("frames 30")
        frames += 32
    d.cmd("frames 600")
    p = d.state()["play"]
    if not p or not p["finished"] or p["score"] <= 0:
        problems.append(f"play: the game did not end with points ({p and p['score']})")
    reported = [e for e in d.events() if e.get("t") == "leaderboard"]
    if not any(e.get("id") == LEADERBOARD and e.get("score", 0) > 0 for e in reported):
        problems.append(f"leaderboards: {reported}")
    d.cmd("load 0")
    d.cmd("frames 30")
    d.cmd("press OnStatisticsButton")
    d.cmd("frames 60")
    labels = d.state()["labels"]
    games = labels.get("FifthGames", {}).get("text")
    caption = labels.get("Fifth Caption", {}).get("text")
    if games != "1" or caption != "FIFTH":
        problems.append(f"statistics: the row reads {caption!r} {games!r}")
    d.close()
    print(f"fifth-mode: title, play ({p and p['score']} points), leaderboard {LEADERBOARD}, "
          f"statistics row {caption} {games} game(s)")
    return problems


def main():
    args = sys.argv[1:]
    keep = args[args.index("--keep") + 1] if "--keep" in args else None
    jobs = args[args.index("--jobs") + 1] if "--jobs" in args else "4"
    root = keep or tempfile.mkdtemp(prefix="fifth-mode-")
    try:
        files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                               capture_output=True, text=True, check=True).stdout.split("\n")
        for f in filter(None, files):
            if os.path.isfile(os.path.join(ROOT, f)):
                os.makedirs(os.path.dirname(os.path.join(root, f)) or root, exist_ok=True)
                shutil.copy2(os.path.join(ROOT, f), os.path.join(root, f))
        touched = []
        edit(root, "play/GameMode.h", enumerator, touched)
        edit(root, "play/GameModes.h", row, touched)
        edit(root, "content/Art.cpp", picture, touched)
        switches(root, touched)
        print("fifth-mode: files touched:", ", ".join(touched))
        for step in (["cmake", "--preset", "release"],
                     ["cmake", "--build", "--preset", "release", "-j", jobs,
                      "--target", "blockpop-driver"]):
            r = subprocess.run(step, cwd=root, capture_output=True, text=True)
            if r.returncode != 0:
                print(r.stdout[-4000:], r.stderr[-4000:])
                print("fifth-mode: the tree with a fifth mode does not build")
                return 1
        with tempfile.TemporaryDirectory() as data:
            problems = play(os.path.join(root, "build/release/blockpop-driver"), data)
        if len(touched) > 3:
            problems.append(f"{len(touched)} files touched, more than a row, its enumerator "
                            "and its picture")
        for p in problems:
            print("fifth-mode:", p)
        print("fifth-mode:", "failed" if problems else "passed")
        return 1 if problems else 0
    finally:
        if not keep:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
