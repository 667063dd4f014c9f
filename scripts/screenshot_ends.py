"""Window screenshots of how boards and games end, at the five sizes of `make legibility`.

usage: screenshot_ends.py BUILD OUT [WxH,...]

A Classic run is saved in each window's data folder with a board that has no group of two
left, so that continuing it plays that board's end at once: once with the target reached but
not yet marked (the stage-clear badge flies in, the bonus counts, "STAGE CLEAR"), once below
the target ("FAILED"). A Timed game is left to run out ("TIME OVER"; "NO MORE MOVES" lands on
the same point). The failed run's retry offer is declined with the back key, which leads to the
game-over popup with its "STAGE 1 · NEW BEST" line. Each screenshot is taken at a moment of wall-clock time after the window
opened, so the states are approximate; the names say what each was meant to catch.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

build, out = sys.argv[1], sys.argv[2]
sizes = [tuple(int(v) for v in s.split("x"))
         for s in (sys.argv[3] if len(sys.argv) > 3 else
                   "360x640,540x960,1080x1920,1024x600,800x300").split(",")]
game, driver = os.path.join(build, "blockpop"), os.path.join(build, "blockpop-driver")


def column(x):
    # Two colours in a checkerboard: no group of two anywhere.
    v = 0
    for y in range(10):
        v |= (((x + y) % 2) + 1) << (3 * y)
    return v


def saved_run(score, cleared):
    lines = [f"prefs set protected ClassicGameData_stage 1",
             f"prefs set protected ClassicGameData_target 1000",
             f"prefs set protected ClassicGameData_score {score}",
             f"prefs set protected ClassicGameData_stageStartScore 0",
             f"prefs set protected ClassicGameData_stageCleared {cleared}",
             "prefs set protected classic_lastStage 1",
             "prefs set protected classic_lastScore 0"]
    lines += [f"prefs set protected ClassicGameData_column{x} {column(x)}" for x in range(10)]
    return lines + ["prefs set protected ClassicGameData 1"]


def data_dir(lines):
    d = tempfile.mkdtemp(prefix="bp-ends-")
    p = subprocess.run([driver, "--data-dir", d], input="\n".join(lines) + "\n",
                       capture_output=True, text=True, check=True)
    assert all(json.loads(l)["ok"] for l in p.stdout.splitlines()), p.stdout
    with open(os.path.join(d, "consent.txt"), "w") as f:
        f.write("accepted\n")
    return d


def window_id(pid):
    for _ in range(600):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True)
        if r.stdout.split():
            return r.stdout.split()[0]
        time.sleep(0.05)
    raise RuntimeError("no window")


def shoot_run(size, args, lines, shots, clicks=()):
    """Starts the window and takes the screenshots [(seconds, name)] in order."""
    d = data_dir(lines)
    proc = subprocess.Popen([game, "--data-dir", d, "--size", f"{size[0]}x{size[1]}",
                             "--seed", "3"] + args,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wid = window_id(proc.pid)
        start = time.monotonic()
        events = sorted([(t, "shot", n) for t, n in shots] + [(t, "click", p) for t, p in clicks])
        for t, kind, what in events:
            time.sleep(max(0.0, start + t - time.monotonic()))
            if kind == "click":
                if isinstance(what, str):  # a key
                    subprocess.run(["xdotool", "key", "--window", wid, what], check=True)
                else:
                    subprocess.run(["xdotool", "mousemove", "--window", wid, str(what[0]),
                                    str(what[1]), "click", "1"], check=True)
                continue
            path = os.path.join(out, f"{size[0]}x{size[1]}-{what}.png")
            subprocess.run(["import", "-window", wid, path], check=True)
            print(path)
    finally:
        proc.terminate()
        proc.wait()
        shutil.rmtree(d, ignore_errors=True)


os.makedirs(out, exist_ok=True)
for size in sizes:
    shoot_run(size, ["--mode", "classic", "--continue"], saved_run(1500, 0),
              [(1.4, "badge-entrance"), (3.0, "badge-rest-bonus"), (9.6, "stage-clear")])
    # The retry offer's dialog, answered by the back key, leads to the game-over popup.
    shoot_run(size, ["--mode", "classic", "--continue"], saved_run(400, 0),
              [(9.6, "failed"), (13.5, "retry-offer"), (16.5, "game-over")],
              [(14.0, "Escape")])
if os.environ.get("ENDS_TIMED"):
    for size in sizes:
        shoot_run(size, ["--mode", "timed"], [], [(66.6, "time-over"), (67.4, "time-over-later")])
