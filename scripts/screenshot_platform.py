"""Plays a failing Classic stage in the window and takes screenshots of the platform screens.

The taps come from the headless driver, which plays the same seed's board exactly as the
window will: small groups first, so that the stage misses its target. The window is 540 x 960;
the positions below are where its screens put their buttons at that size. The banner shows
when the play scene starts after the ad service has loaded it: from the title scene's Play.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

build, out = sys.argv[1], sys.argv[2]
game, driver = os.path.join(build, "blockpop"), os.path.join(build, "blockpop-driver")
W, H = 540, 960
SETTLE = 8  # seconds until the first board has landed


class Driver:
    def __init__(self, seed):
        self.p = subprocess.Popen([driver, "--seed", str(seed)], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)

    def __call__(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def groups(rows):
    h = len(rows)
    grid = {(x, h - 1 - r): c for r, line in enumerate(rows) for x, c in enumerate(line) if c != "."}
    seen, found = set(), []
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
        if len(group) >= 2:
            found.append(group)
    return grid, found


def after(grid, group):
    gone, cols = set(group), []
    for x in range(10):
        col = [grid[(x, y)] for y in range(10) if (x, y) in grid and (x, y) not in gone]
        if col:
            cols.append(col)
    rows = [["."] * 10 for _ in range(10)]
    for x, col in enumerate(cols):
        for y, c in enumerate(col):
            rows[9 - y][x] = c
    return ["".join(r) for r in rows]


def plan(seed):
    """Taps that end the seed's first board below its target, or None."""
    d = Driver(seed)
    d("screen %d %d" % (W, H))
    d("load 1")
    d("frames %d" % (SETTLE * 60))
    taps = []
    while True:
        rows = d("state")["state"]["play"]["board"]
        grid, found = groups(rows)
        if not found:
            break
        g = min(found, key=lambda g: (len(g), len(groups(after(grid, g))[1])))
        x, y = min(g)
        for line in ("tap %d %d" % (x, y), "frames 2", "tap %d %d" % (x, y), "frames 100"):
            d(line)
        taps.append((x, y))
    d("frames 900")
    offered = d("state")["state"]["dialog"] is not None
    d.close()
    return taps if offered else None


def cell_pixel(x, y):
    # The camera shows the board's full width (half-width 324.9 world units) centred on the
    # window; cells are 64 units, the board's corner at (-320, -320).
    k = W / 649.8
    return int(W / 2 + (-288 + 64 * x) * k), int(H / 2 - (-288 + 64 * y) * k)


class Window:
    # `play`: straight into a Classic game; else the title scene.
    def __init__(self, data, seed, play=True):
        args = [game, "--data-dir", data, "--size", "%dx%d" % (W, H), "--seed", str(seed)]
        self.p = subprocess.Popen(args + (["--mode", "classic"] if play else []),
                                  stdout=subprocess.DEVNULL, stderr=open(data + ".log", "w"))
        for _ in range(200):
            ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.p.pid)],
                                 capture_output=True, text=True).stdout.split()
            if ids:
                self.wid = ids[0]
                return
            time.sleep(0.05)
        raise SystemExit("screenshot-platform: the window did not appear")

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.wid, str(x), str(y), "click", "1"],
                       check=True)

    def shot(self, name):
        subprocess.run(["import", "-window", self.wid, os.path.join(out, name + ".png")], check=True)
        print("screenshot-platform: " + os.path.join(out, name + ".png"))

    def play(self, taps):
        time.sleep(SETTLE)
        for x, y in taps:
            px, py = cell_pixel(x, y)
            self.click(px, py)
            time.sleep(0.1)
            self.click(px, py)
            time.sleep(1.8)

    def close(self):
        self.p.terminate()
        self.p.wait()


# Where the screens put their buttons in a 540 x 960 window.
CONSENT_ACCEPT = (380, 672)
TITLE_PLAY = (270, 592)
OFFER_RETRY, OFFER_EXIT = (365, 551), (172, 551)
AD_CLOSE = (486, 54)
CONFIRM_START = (415, 567)
REVIEW_OKAY = (442, 583)
RATING_STAR_4 = (336, 493)
RATING_SUBMIT = (399, 593)

work = tempfile.mkdtemp()
try:
    # A first launch: the consent form over the title; accepted, the ads load, and the next
    # game shows the banner.
    w = Window(os.path.join(work, "first"), 1, play=False)
    time.sleep(2.5)
    w.shot("consent")
    w.click(*CONSENT_ACCEPT)
    time.sleep(2.5)
    w.click(*TITLE_PLAY)
    time.sleep(6)
    w.shot("banner")
    w.close()

    seed, taps = None, None
    for s in range(13, 60):
        taps = plan(s)
        if taps:
            seed = s
            break
    if not taps:
        raise SystemExit("screenshot-platform: no seed whose first stage fails")

    def ready(name):
        data = os.path.join(work, name)
        os.makedirs(data)
        with open(os.path.join(data, "consent.txt"), "w") as f:
            f.write("accepted\n")
        return data

    # The retry: the offer, the rewarded ad counting down, the confirmation, the stage again.
    w = Window(ready("retry"), seed)
    w.play(taps)
    time.sleep(14)
    w.shot("retry-offer")
    w.click(*OFFER_RETRY)
    time.sleep(2)
    w.shot("rewarded-countdown")
    time.sleep(4)
    w.shot("rewarded-earned")
    w.click(*AD_CLOSE)
    time.sleep(0.8)
    w.shot("retry-confirmation")
    w.click(*CONFIRM_START)
    time.sleep(8)
    w.shot("retried-stage")
    w.close()

    # The end of the game: the interstitial, then (when the draw picks it) the review request.
    w = Window(ready("end"), seed)
    w.play(taps)
    time.sleep(14)
    w.click(*OFFER_EXIT)
    time.sleep(4.2)
    w.shot("interstitial")
    time.sleep(2.5)
    w.shot("interstitial-closable")
    w.click(*AD_CLOSE)
    time.sleep(1.6)
    w.shot("review-request")
    w.click(*REVIEW_OKAY)
    time.sleep(1.2)
    w.click(*RATING_STAR_4)
    time.sleep(0.3)
    w.shot("rating-card")
    w.click(*RATING_SUBMIT)
    time.sleep(0.5)
    w.close()
finally:
    shutil.rmtree(work, ignore_errors=True)
