#!/usr/bin/env python3
"""Checks that the blocks stay apart by their symbols for players with colour-vision defects.

usage: colour-vision-check.py GAME DRIVER [--sizes 360x640,1080x1920] [--keep DIR]

For each window size it takes a screenshot of a settled Classic board twice, with the block
symbols on and off, and looks at it as a player with protanopia, deuteranopia or tritanopia
would see it (the full-severity matrices of Machado, Oliveira and Fernandes, 2009, applied in
linear RGB) and in plain grey. For every view it prints how far apart the five colours are
(CIE76 ΔE) and whether the symbols alone tell every block's colour: each cell's symbol, cut
out as how much whiter than the face around it each point is, must be nearest to its own
colour's mean symbol by a clear margin, and the outlines of any two colours' mean symbols
must differ in 15 % of their points or more.

Passes when every view with symbols tells every block apart; it also shows that the views
without symbols cannot (else the check would prove nothing). Sizes must be portrait:
the board then spans the window's width. GAME runs under an Xvfb of its own.
"""
import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

NAMES = ["blue", "green", "purple", "red", "yellow"]
BASE = np.array([[0x2F, 0x7D, 0xF6], [0x3C, 0xC8, 0x4A], [0x9B, 0x4D, 0xE0],
                 [0xF0, 0x42, 0x3C], [0xFF, 0xC2, 0x1E]], dtype=float) / 255.0
VIEWS = {
    "grey": None,
    "protanopia": np.array([[0.152286, 1.052583, -0.204868],
                            [0.114503, 0.786281, 0.099216],
                            [-0.003882, -0.048116, 1.051998]]),
    "deuteranopia": np.array([[0.367322, 0.860646, -0.227968],
                              [0.280085, 0.672501, 0.047413],
                              [-0.011820, 0.042940, 0.968881]]),
    "tritanopia": np.array([[1.255528, -0.076749, -0.178779],
                            [-0.078411, 0.930809, 0.147602],
                            [0.004733, 0.691367, 0.303900]]),
}
CELL = 64.0  # units; the blocks' square is 640 units across
MAX_RATIO = 0.6   # a cell's symbol is at most this far from its colour's, next to any other's
MIN_APART = 0.15  # least share of differing points between two colours' mean symbols
SEED, FRAMES = 3, 600


def to_linear(c):
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def to_srgb(c):
    c = np.clip(c, 0, 1)
    return np.where(c <= 0.0031308, c * 12.92, 1.055 * c ** (1 / 2.4) - 0.055)


def simulate(rgb, view):
    lin = to_linear(rgb)
    if VIEWS[view] is None:
        y = lin @ np.array([0.2126, 0.7152, 0.0722])
        return np.repeat(to_srgb(y)[..., None], 3, axis=-1)
    return to_srgb(lin @ VIEWS[view].T)


def grey(rgb):
    return to_srgb(to_linear(rgb) @ np.array([0.2126, 0.7152, 0.0722]))


def lab(rgb):
    xyz = to_linear(rgb) @ np.array([[0.4124, 0.3576, 0.1805], [0.2126, 0.7152, 0.0722],
                                     [0.0193, 0.1192, 0.9505]]).T
    xyz = xyz / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > 216 / 24389, np.cbrt(xyz), (24389 / 27 * xyz + 16) / 116)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]),
                     200 * (f[..., 1] - f[..., 2])], axis=-1)


def screenshot(game, driver, size, symbols, out):
    with tempfile.TemporaryDirectory(prefix="cvd-data-") as data:
        return take(game, driver, size, symbols, out, data)


def take(game, driver, size, symbols, out, data):
    # A player who has answered the consent form and seen the first board's coach mark
    # already: nothing covers the board.
    with open(os.path.join(data, "consent.txt"), "w") as f:
        f.write("declined\n")
    subprocess.run([driver, "--data-dir", data], input=f"prefs set plain Pref_BlockSymbols "
                   f"{1 if symbols else 0}\nprefs set plain Pref_CoachMarkShown 1\n", text=True,
                   check=True, capture_output=True)
    w, h = (int(v) for v in size.split("x"))
    # A display of its own, larger than the window: a window never opens larger than its
    # screen.
    screen = f"-screen 0 {w + 500}x{h + 500}x24"
    # The GL driver leaks at exit, which a sanitizer build would report as the game's failure.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    subprocess.run(["xvfb-run", "-a", "-s", screen, game, "--data-dir", data, "--mode", "classic",
                    "--seed", str(SEED), "--size", size, "--screenshot", out, "--frames",
                    str(FRAMES)], check=True, capture_output=True, env=env)
    raw = subprocess.run(["convert", out, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    if len(raw) != w * h * 3:
        sys.exit(f"colour-vision-check: the screenshot of {size} is not {w} x {h}")
    return np.frombuffer(raw, dtype=np.uint8).reshape(h, w, 3).astype(float) / 255.0


class Board:
    """World-unit sampling of a screenshot (y up, origin at the board's centre). On a portrait
    screen the camera shows the board's full width: 649.8 units across the window. Where the
    board stands is found in the picture: the middle of the rows and columns that are mostly
    deep colour (the blocks), whose edges the blocks' rounded corners blur alike on each side."""

    def __init__(self, img):
        self.img = img
        self.h, self.w = img.shape[:2]
        self.scale = self.w / 649.8  # pixels per unit
        mx, mn = img.max(axis=2), img.min(axis=2)
        # The blocks are deep colours; the background and the HUD's band are pale or scattered.
        colourful = (mx - mn > 0.3) & (mn < 0.42)
        rows = np.nonzero(colourful.sum(axis=1) > 0.5 * self.w)[0]
        if len(rows) < 10:
            sys.exit("colour-vision-check: no board in the screenshot")
        top, bottom = rows[0], rows[-1] + 1
        cols = np.nonzero(colourful[top:bottom].sum(axis=0) > 0.5 * (bottom - top))[0]
        left, right = cols[0], cols[-1] + 1
        side = 640 * self.scale
        if abs((bottom - top) - side) > 4 or abs((right - left) - side) > 4:
            sys.exit(f"colour-vision-check: the board found is {right - left} x {bottom - top} px, "
                     f"not {side:.0f} px square")
        self.cx, self.cy = (left + right) / 2, (top + bottom) / 2

    def sample(self, img, wx, wy):
        px = self.cx + np.asarray(wx) * self.scale - 0.5
        py = self.cy - np.asarray(wy) * self.scale - 0.5
        x0 = np.clip(np.floor(px).astype(int), 0, self.w - 2)
        y0 = np.clip(np.floor(py).astype(int), 0, self.h - 2)
        tx = np.clip(px - x0, 0, 1)[..., None]
        ty = np.clip(py - y0, 0, 1)[..., None]
        top = img[y0, x0] * (1 - tx) + img[y0, x0 + 1] * tx
        bottom = img[y0 + 1, x0] * (1 - tx) + img[y0 + 1, x0 + 1] * tx
        return top * (1 - ty) + bottom * ty

    @staticmethod
    def centre(x, y):
        return CELL * x - 320 + 32, CELL * y - 320 + 32

    def face(self, img, x, y):
        """The face beside and below the symbol, clear of the gloss and the rim."""
        cx, cy = self.centre(x, y)
        pts = [(-22, -14), (22, -14), (-20, -20), (20, -20), (0, -23), (-22, 0), (22, 0)]
        return np.median(np.array([self.sample(img, cx + dx, cy + dy) for dx, dy in pts]),
                         axis=0)

    def symbol(self, img, x, y):
        """How white each point of the symbol's box is next to the face around it (0: the
        face or darker, 1: white), so that the face's own brightness, which is colour, does
        not count. 29 × 29 samples one unit apart, below the sparkle and most of the gloss
        (the symbol's centre is 1.5 units above the cell's)."""
        cx, cy = self.centre(x, y)
        offs = np.arange(-14.0, 14.5, 1.0)
        gx, gy = np.meshgrid(cx + offs, cy + 1.5 - offs)
        face = grey(self.face(img, x, y))
        return np.clip((grey(self.sample(img, gx, gy)) - face) / max(1e-3, 1 - face), 0, 1)


def colours(board):
    cls = np.zeros((10, 10), dtype=int)
    for x in range(10):
        for y in range(10):
            f = board.face(board.img, x, y)
            cls[x, y] = int(np.argmin(((BASE - f) ** 2).sum(axis=1)))
    return cls


def judge(board, cls, view):
    img = simulate(board.img, view)
    faces = {c: [] for c in range(5)}
    masks = {c: [] for c in range(5)}
    for x in range(10):
        for y in range(10):
            faces[cls[x, y]].append(board.face(img, x, y))
            masks[cls[x, y]].append(board.symbol(img, x, y))
    present = [c for c in range(5) if masks[c]]
    mean_lab = {c: lab(np.mean(faces[c], axis=0)) for c in present}
    sums = {c: np.sum(masks[c], axis=0) for c in present}
    # Each cell against every colour's mean symbol (its own left out of its colour's mean):
    # right when its own colour's is nearest; `worst` is the largest ratio of the distance to
    # its own colour's symbol over the distance to the nearest other.
    wrong, worst = 0, 0.0
    for c in present:
        for m in masks[c]:
            own, other = None, None
            for k in present:
                n = len(masks[k]) - (1 if k == c else 0)
                if n == 0:
                    continue
                d = np.abs((sums[k] - (m if k == c else 0)) / n - m).sum()
                if k == c:
                    own = d
                elif other is None or d < other:
                    other = d
            if own is None or other is None or own >= other:
                wrong += 1
                worst = max(worst, 1.0)
            else:
                worst = max(worst, own / other if other > 0 else 1.0)
    shapes = {c: sums[c] / len(masks[c]) > 0.5 for c in present}  # the mean symbols' outlines
    pairs = []
    for a, b in itertools.combinations(present, 2):
        union = np.logical_or(shapes[a], shapes[b]).sum()
        apart = np.logical_xor(shapes[a], shapes[b]).sum() / union if union else 0.0
        de = float(np.linalg.norm(mean_lab[a] - mean_lab[b]))
        pairs.append((NAMES[a], NAMES[b], de, apart))
    cells = sum(len(masks[c]) for c in present)
    ok = (wrong == 0 and len(present) == 5 and worst <= MAX_RATIO and
          min(p[3] for p in pairs) >= MIN_APART)
    return ok, wrong, worst, cells, pairs


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    game, driver = args[0], args[1]
    sizes, keep = ["360x640", "1080x1920"], None
    rest = args[2:]
    while rest:
        if rest[0] == "--sizes" and len(rest) > 1:
            sizes, rest = rest[1].split(","), rest[2:]
        elif rest[0] == "--keep" and len(rest) > 1:
            keep, rest = rest[1], rest[2:]
        else:
            sys.exit(__doc__)
    if not shutil.which("xvfb-run"):
        print("colour-vision-check: no xvfb-run; skipped")
        sys.exit(77)
    if keep:
        os.makedirs(keep, exist_ok=True)
        check(game, driver, sizes, keep)
    else:
        with tempfile.TemporaryDirectory(prefix="cvd-shots-") as out:
            check(game, driver, sizes, out)


def check(game, driver, sizes, out):
    failed = []
    for size in sizes:
        w, h = (int(v) for v in size.split("x"))
        for symbols in (True, False):
            tag = f"{size} symbols {'on' if symbols else 'off'}"
            board = Board(screenshot(game, driver, size, symbols,
                                     os.path.join(out, f"board-{size}-{int(symbols)}.png")))
            cls = colours(board)
            counts = ", ".join(f"{NAMES[c]} {int((cls == c).sum())}" for c in range(5))
            print(f"{tag}: cells by colour: {counts}")
            for view in VIEWS:
                ok, wrong, worst, cells, pairs = judge(board, cls, view)
                close = min(pairs, key=lambda p: p[2])
                least = min(pairs, key=lambda p: p[3])
                print(f"  {view:<13} closest colours {close[0]}/{close[1]} ΔE {close[2]:5.1f}; "
                      f"by symbol: {cells - wrong}/{cells} right, worst ratio {worst:4.2f}, least apart "
                      f"{least[0]}/{least[1]} {100 * least[3]:3.0f} %  -> "
                      f"{'distinguishable' if ok else 'NOT distinguishable'}")
                if symbols and not ok:
                    failed.append(f"{tag}, {view}")
                if not symbols and ok:
                    failed.append(f"{tag}, {view}: told apart with no symbols drawn")
    print(json.dumps({"ok": not failed, "failed": failed}))
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
