#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own (docs/ARCHITECTURE.md, "Layers").

usage: check-layers.py [ROOT]      check the sources under ROOT (default: the repository)
       check-layers.py --self-test check the checker on a small made-up tree

Layers, bottom first, one folder each; a file may include its own layer and the ones below it:
  engine   sdk   services   board   frontend   play   title   content   app, tools
frontend/ holds what the play scene may use (popup presenters, fade, sound, the mode icon);
title/ the title scene's controllers, the mode picker and the settings and statistics popups,
which use play/. Two parts of one layer never include each other, engine/desktop is used only
by the desktop and browser entry points and the browser backend (which shares its renderer),
and headers with no folder ("BuildConfig.h", the generated build values) may be included
from anywhere. The pure units (the board's rules, the mode table, the play flow: PURE) include
only each other. tests/, bench/ and fuzz/ sit above everything.
"""
import os
import re
import subprocess
import sys
import tempfile

LAYERS = {
    "engine": 0, "sdk": 1, "services": 2, "board": 3, "frontend": 4, "play": 5, "title": 6,
    "content": 7, "app": 8, "tools": 8,
}
DESKTOP_USERS = (
    "engine/desktop/", "app/desktop/", "tests/desktop/", "bench/desktop/", "fuzz/",
    "engine/web/", "app/web/")
ABOVE = ("tests", "bench", "fuzz")  # above every layer: they may include anything
# The pure units: the board's rules and the play flow, testable without a scene. They include
# only each other (and headers with no folder), never the engine.
PURE = (
    "board/BoardRules.h", "board/BoardRules.cpp", "board/Index.h", "play/GameMode.h",
    "play/GameModes.h", "play/GameModes.cpp", "play/SavedRun.h", "play/PlayFlow.h",
    "play/PlayFlow.cpp", "engine/text/Marks.h")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def sources(root):
    try:
        out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "*.h", "*.cpp"],
                             cwd=root, capture_output=True, text=True, check=True).stdout
        files = out.split()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for d, _, names in os.walk(root):
            for n in names:
                if n.endswith((".h", ".cpp")):
                    files.append(os.path.relpath(os.path.join(d, n), root))
    return sorted(f for f in files if not f.startswith("build/"))


def includes(root, path):
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                found.append((number, m.group(1)))
    return found


def check(root):
    files = sources(root)
    incs = {f: includes(root, f) for f in files}

    def part(path):
        return path.split("/", 1)[0] if "/" in path else None

    problems = []
    edges = {}
    for f in files:
        own = part(f)
        if own is not None and own not in LAYERS and own not in ABOVE:
            problems.append(f"{f}: {own}/ is in no layer (scripts/check-layers.py, LAYERS)")
        for number, target in incs[f]:
            other = part(target)
            if other is None:
                continue  # a generated header with no folder
            if target.startswith("engine/desktop/") and not f.startswith(DESKTOP_USERS):
                problems.append(f"{f}:{number}: includes {target}, which only the desktop "
                                "entry points may use")
            if f in PURE and target not in PURE:
                problems.append(f"{f}:{number}: includes {target}; a pure unit includes only "
                                "the other pure units (scripts/check-layers.py, PURE)")
            if own not in LAYERS or other not in LAYERS:
                continue  # tests, bench, fuzz: above everything
            if own != other:
                edges.setdefault((own, other), (f, number, target))
            if LAYERS[other] > LAYERS[own]:
                problems.append(f"{f}:{number}: includes {target} ({other}), a layer above "
                                f"its own ({own})")
    # Parts of one layer (app and tools) are not ordered by it: they may not lean on each other.
    for (a, b), (f, number, target) in sorted(edges.items()):
        if a < b and LAYERS[a] == LAYERS[b] and (b, a) in edges:
            g, n2, t2 = edges[(b, a)]
            problems.append(f"{a} and {b} include each other: {f}:{number} includes {target}, "
                            f"{g}:{n2} includes {t2}")
    return files, problems


def self_test():
    tree = {
        "engine/core/A.h": "",
        "engine/desktop/W.h": '#include "engine/core/A.h"\n',
        "board/B.h": '#include "engine/core/A.h"\n#include "BuildConfig.h"\n',
        "board/BoardRules.h": '#include "BuildConfig.h"\n',
        "play/PlayFlow.h": '#include "board/BoardRules.h"\n',
        "frontend/Pop.h": '#include "board/B.h"\n',
        "play/Main.h": '#include "frontend/Pop.h"\n',
        "title/Title.h": '#include "play/Main.h"\n',
        "title/Title.cpp": '#include "title/Title.h"\n#include "frontend/Pop.h"\n',
        "content/Scene.cpp": '#include "title/Title.h"\n',
        "app/main.cpp": '#include "tools/T.h"\n',
        "tools/T.h": '#include "app/main.h"\n',
        "app/main.h": "",
        "tests/X.cpp": '#include "app/main.h"\n',
    }
    # Each an include back up (or a desktop header outside its users), one per layer boundary
    # the tree has: every one must be reported.
    bad = {
        "engine/core/Bad.h": '#include "board/B.h"\n',
        "frontend/Pop.cpp": '#include "play/Main.h"\n',
        "play/Uses.cpp": '#include "title/Title.h"\n',
        "title/Picker.cpp": '#include "content/Scene.h"\n',
        "board/Win.cpp": '#include "engine/desktop/W.h"\n',
        "play/PlayFlow.cpp": '#include "play/PlayFlow.h"\n#include "engine/core/A.h"\n',
        "extra/New.cpp": '#include "engine/core/A.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        def write(files):
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
        write(tree)
        _, problems = check(root)
        ok = [p for p in problems if "include each other" in p and "app and tools" in p]
        if len(problems) != 1 or not ok:
            print("self-test: a clean tree (but for app/tools) gave", problems)
            return 1
        write(bad)
        _, problems = check(root)
        wanted = [f + ":" for f in bad] + ["app and tools"]
        missing = [w for w in wanted if not any(w in p for p in problems)]
        if missing or len(problems) != len(wanted):
            print("self-test: expected", wanted, "got", problems)
            return 1
    print("check-layers: self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files, problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} include(s) against the layers")
        return 1
    print(f"check-layers: {len(files)} files keep to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
