#!/usr/bin/python3
"""Legibility and tidiness of the title and play scenes, measured on window screenshots.

usage: legibility.py [--build DIR] [--out DIR] [--sizes WxH,...] [--languages all|CODE,...] [--keep]
       legibility.py --from DIR     measure the screenshots a --keep run left in DIR
       legibility.py --self-test    check the measures on made-up pictures

For each screen size the game runs in a window under its own Xvfb and is played through the
states a player meets: the title, its quit, settings and continue popups, the play scene, its
pause and settings popups, and the title again with the more-games popup; then a continued
Classic run at its board's end: the stage-clear badge with its words, and the "CLEAR!" and
"FAILED" banners over the play. Words drawn into pictures (the banners and praise words) are
measured as texts: the driver's layout gives their capitals' band and the outline's colour.
Then the platform's retry-offer dialog, which only the window draws: it writes its screenshot
and the layout of the same frame itself (--screenshot with --layout, on its fixed clock). Each state's
screenshot is measured where the headless driver, brought to the same state at the same
size, says the texts and controls are (its `layout` command):

  contrast  every text against what lies right around its letters (its outline, its shadow or
            the picture behind it): the 10th percentile of the WCAG contrast ratio between the
            letters' colour and the pixels just outside them; at least 4.5 : 1
  size      at 360 x 640 every caption's capital height is at least 12 px
  overlap   no text's letters lie on a control other than its own, nor on another text
  fit       the window is the size asked for, everything is inside it, and every text fits
            its box (measured with the font's advances: no word wider than the box, no more
            lines than the box is tall)

--languages runs it all in each language (the game's environment, the driver's --language):
"all" is English, every catalogue of po/ and the made-up "pseudo" language (every text longer,
with accents), the usual check for texts that do not fit; the default is English.

Only what is on top is measured: with a popup up, that popup's texts and controls. Prints
one line per state and the findings; exits 1 when any check fails.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy import ndimage

SIZES = [(360, 640), (540, 960), (1080, 1920), (1024, 600), (800, 300)]
MIN_CONTRAST = 4.5
MIN_CAP_PX = 12.0
# Capital height of the game's text font (DejaVu Sans Bold) as a share of the font size the
# game gives (its line height).
CAP_SHARE = 0.729 * 0.859
# The font's em as a share of that size, and the font.
EM_SHARE = 0.859
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def luminance(rgb):
    c = rgb.astype(np.float64) / 255.0
    lin = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return lin[..., 0] * 0.2126 + lin[..., 1] * 0.7152 + lin[..., 2] * 0.0722


def contrast(l1, l2):
    hi, lo = np.maximum(l1, l2), np.minimum(l1, l2)
    return (hi + 0.05) / (lo + 0.05)


def dilate(mask, r):
    return ndimage.binary_dilation(mask, structure=np.ones((3, 3), bool), iterations=r)


def read_ppm(data):
    # P6 with one-line fields: magic, width height, maxval.
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[pos:end])
        pos = end
    w, h = int(parts[1]), int(parts[2])
    pixels = np.frombuffer(data, dtype=np.uint8, count=w * h * 3, offset=pos + 1)
    return pixels.reshape(h, w, 3)


def otsu(values):
    """The threshold that best splits `values` in two (Otsu's method on 64 bins)."""
    hist, edges = np.histogram(values, bins=64)
    centres = (edges[:-1] + edges[1:]) / 2
    total = hist.sum()
    best, best_t = -1.0, centres[0]
    w0 = s0 = 0.0
    s_all = (hist * centres).sum()
    for i in range(63):
        w0 += hist[i]
        s0 += hist[i] * centres[i]
        w1 = total - w0
        if w0 == 0 or w1 == 0:
            continue
        between = w0 * w1 * (s0 / w0 - (s_all - s0) / w1) ** 2
        if between > best:
            best, best_t = between, edges[i + 1]
    return best_t


def box_of(rect, h, w):
    """Driver rect (pixels, origin bottom-left) to array slices (rows from the top)."""
    x, y, rw, rh = rect
    x0, x1 = int(np.floor(x)), int(np.ceil(x + rw))
    top, bottom = int(np.floor(h - (y + rh))), int(np.ceil(h - y))
    return max(0, top), min(h, bottom), max(0, x0), min(w, x1)


def measure_text(img, t):
    """Contrast, ink box and cap height of one text, or a reason it cannot be seen."""
    h, w, _ = img.shape
    t0, t1, x0, x1 = box_of(t["rect"], h, w)
    font = t["fontPx"]
    pad = int(np.ceil(font * 0.4)) + 3  # letters reach past the box a little; the ring too
    t0, t1, x0, x1 = max(0, t0 - pad), min(h, t1 + pad), max(0, x0 - pad), min(w, x1 + pad)
    if t1 <= t0 or x1 <= x0:
        return {"error": "outside the screen"}
    crop = img[t0:t1, x0:x1].astype(np.int32)
    fill = np.array(t["color"][:3], dtype=np.int32)
    # The letters' cores are their own colour; their edges, a pixel or two at small sizes, are
    # the pixels next to a core that are nearer the letters' colour than what is around them
    # (split by Otsu's threshold over the distances to the letters' colour).
    dist = np.linalg.norm(crop - fill, axis=2)
    core = dist <= 28
    near = dist <= otsu(dist)
    # Only letters where the text can be count (a neighbour of the same colour does not): its
    # box, narrowed to the widest its letters can be (no glyph of the font is wider than an
    # em, 0.86 of the font size the game gives) on the side it is aligned to.
    bt0, bt1, bx0, bx1 = box_of(t["rect"], h, w)
    longest = max(len(line) for line in t["text"].split("\n"))
    most = longest * 0.86 * font + 4
    if bx1 - bx0 > most:
        if t["align"] == "left":
            bx1 = int(bx0 + most)
        elif t["align"] == "right":
            bx0 = int(bx1 - most)
        else:
            mid = (bx0 + bx1) / 2
            bx0, bx1 = int(mid - most / 2), int(mid + most / 2)
    inside = np.zeros_like(core)
    inside[max(0, bt0 - t0 - 2):bt1 - t0 + 2, max(0, bx0 - x0 - 2):bx1 - x0 + 2] = True
    # Letters are thin patches of their colour: a patch that reaches out of the area around
    # the text, or is thicker than the boldest stroke, is a picture of a like colour behind it
    # (into which letters with nothing between melt).
    parts, count = ndimage.label(core)
    if count:
        reach = np.zeros_like(core)
        reach[0, :] = reach[-1, :] = reach[:, 0] = reach[:, -1] = True
        reach |= ~dilate(inside, 1)
        depth = ndimage.distance_transform_edt(core)
        drop = np.union1d(np.unique(parts[reach & core]), np.unique(parts[depth > 0.2 * font + 1.5]))
        core &= ~np.isin(parts, drop[drop > 0])
    core &= inside
    if core.sum() < 3:
        return {"error": "its letters are not on the screen (covered or not drawn)"}
    mask = core
    for _ in range(2):
        mask = mask | (near & dilate(mask, 1))
    # What lies right around the letters: one pixel out is their anti-aliased edge; the ring
    # beyond it, a twentieth of the font wide (at least a pixel), is the outline or whatever
    # is behind.
    edge = dilate(mask, 1)
    ring = dilate(mask, 1 + max(1, int(round(font * 0.05)))) & ~edge
    if ring.sum() < 6:
        return {"error": "nothing around its letters to measure"}
    fill_l = luminance(fill.astype(np.uint8)[None, :])[0]
    around = luminance(crop[ring].astype(np.uint8))
    ratios = contrast(fill_l, around)
    rows = np.where(mask.any(axis=1))[0]
    cols = np.where(mask.any(axis=0))[0]
    ink = (x0 + cols[0], t0 + rows[0], x0 + cols[-1] + 1, t0 + rows[-1] + 1)  # l, t, r, b
    return {
        "contrast": float(np.percentile(ratios, 10)),
        "median": float(np.median(ratios)),
        "ink": ink,
        "cap": font * CAP_SHARE,
        "inkHeight": int(rows[-1] - rows[0] + 1),
    }


def measure_picture(img, t):
    """Words drawn into a picture: light letters (fill and a white rim) in a dark outline of
    a known colour. The outline is the pixels of its colour; the letters' pixels are those two
    pixels from it (past the anti-aliased pixel between them) that are lighter than what lies
    behind the picture and not of its colours (the other side of the outline, its drop shadow,
    a letter's counter). The contrast is their 10th percentile against the outline's
    colour."""
    h, w, _ = img.shape
    t0, t1, x0, x1 = box_of(t["rect"], h, w)
    pad = 4
    t0, t1, x0, x1 = max(0, t0 - pad), min(h, t1 + pad), max(0, x0), min(w, x1)
    if t1 - t0 < 3 or x1 - x0 < 3:
        return {"error": "outside the screen"}
    crop = img[t0:t1, x0:x1].astype(np.int32)
    out_rgb = np.array(t["outline"][:3], dtype=np.int32)
    outline = np.linalg.norm(crop - out_rgb, axis=2) <= 40
    out_l = luminance(out_rgb.astype(np.uint8)[None, :])[0]
    lum = luminance(crop.astype(np.uint8))
    # What lies behind the picture (the colours along the band's top and bottom edges) is
    # on the outline's outer side, not a letter.
    edge = np.concatenate([crop[0], crop[-1]])
    behind = np.zeros(outline.shape, bool)
    for c in edge[:: max(1, len(edge) // 64)]:
        behind |= np.linalg.norm(crop - c, axis=2) <= 24
    # The letters are lighter than what is behind them; darker pixels near the outline are
    # its drop shadow over what is behind.
    behind_l = float(np.median(luminance(edge.astype(np.uint8))))
    lighter = (lum > max(out_l, behind_l)) & ~behind & ~dilate(outline, 1) & dilate(outline, 2)
    if outline.sum() < 6 or lighter.sum() < 6:
        return {"error": "its letters are not on the screen (covered or not drawn)"}
    ratios = contrast(lum[lighter], out_l)
    rows = np.where(outline.any(axis=1))[0]
    cols = np.where(outline.any(axis=0))[0]
    return {
        "contrast": float(np.percentile(ratios, 10)),
        "median": float(np.median(ratios)),
        "ink": (x0 + cols[0], t0 + rows[0], x0 + cols[-1] + 1, t0 + rows[-1] + 1),
        "cap": float(t["capPx"]),
        "inkHeight": int(rows[-1] - rows[0] + 1),
    }


MIN_FRAME_PX = 3
MIN_FRAME_CONTRAST = 3.0


def measure_frame(before, after, frame, size):
    """A keyboard mark (the focus frame, the board's cursor) against the same pixels without
    it: along the middle of each side, the widest run of pixels whose colour changed by 3 : 1
    or more. At 360 x 640 each side needs 3 px of it."""
    h, w, _ = after.shape
    t0, t1, x0, x1 = box_of(frame["rect"], h, w)
    lb, la = luminance(before), luminance(after)
    changed = contrast(lb, la) >= MIN_FRAME_CONTRAST
    reach = 12
    inward = max(4, int(0.3 * min(t1 - t0, x1 - x0)))
    my, mx = (t0 + t1) // 2, (x0 + x1) // 2
    sides = {
        "left": changed[my, max(0, x0 - reach):min(w, x0 + inward)],
        "right": changed[my, max(0, x1 - inward):min(w, x1 + reach)],
        "top": changed[max(0, t0 - reach):min(h, t0 + inward), mx],
        "bottom": changed[max(0, t1 - inward):min(h, t1 + reach), mx],
    }

    def run(line):
        best = cur = 0
        for v in line:
            cur = cur + 1 if v else 0
            best = max(best, cur)
        return best
    widths = {k: run(v) for k, v in sides.items()}
    findings = []
    if tuple(size) == (360, 640):
        thin = [f"{k} {v} px" for k, v in widths.items() if v < MIN_FRAME_PX]
        if thin:
            findings.append(f"the {frame['name']} frame is under {MIN_FRAME_PX} px at 3 : 1 "
                            f"({', '.join(thin)})")
    elif min(widths.values()) == 0:
        findings.append(f"the {frame['name']} frame does not show on every side")
    return min(widths.values()), findings


_advances = None


def advance_em(ch):
    """The advance of a character in the game's text font (DejaVu Sans Bold), in ems."""
    global _advances
    if _advances is None:
        from fontTools.ttLib import TTFont
        font = TTFont(FONT_FILE, lazy=True)
        cmap, hmtx, upem = font.getBestCmap(), font["hmtx"], font["head"].unitsPerEm
        _advances = (cmap, hmtx, upem)
    cmap, hmtx, upem = _advances
    glyph = cmap.get(ord(ch))
    return hmtx[glyph][0] / upem if glyph else 0.6


def box_overflow(t):
    """Why a text's letters leave its box, or None: the game breaks lines at spaces only past
    the box's width, so a word wider than the box runs out of its sides and more lines than
    the box is tall spill over it (measured with the font's advances, a little slack for the
    letters' overhang)."""
    em = t["fontPx"] * EM_SHARE
    width, height = t["rect"][2], t["rect"][3]
    slack = 0.1 * t["fontPx"] + 2
    lines = 0
    for line in t["text"].split("\n"):
        words = line.split(" ")
        space = advance_em(" ") * em
        sizes = [sum(advance_em(c) for c in w) * em for w in words]
        widest = max(sizes, default=0)
        if widest > width + slack:
            return f"runs out of its box ({widest:.0f} px wide, the box {width:.0f})"
        lines += 1
        run = 0.0
        for i, size in enumerate(sizes):
            grown = size if i == 0 or run == 0 else run + space + size
            if grown > width + slack and run > 0:
                lines += 1
                run = size
            else:
                run = grown
    if lines * t["fontPx"] > height + slack:
        return f"overflows its box ({lines} lines, the box {height / t['fontPx']:.1f} tall)"
    return None


def control_box(c, h):
    x, y, rw, rh = c["rect"]
    return (x, h - (y + rh), x + rw, h - y)


def intersects(a, b, margin=0.0):
    return a[0] < b[2] - margin and b[0] < a[2] - margin and a[1] < b[3] - margin and \
        b[1] < a[3] - margin


def measure(img, layout, size):
    """Findings of one screenshot against its layout."""
    h, w, _ = img.shape
    findings, checked = [], []
    if (w, h) != tuple(size):
        findings.append(f"the window is {w} x {h}, not the {size[0]} x {size[1]} asked for")
    groups = [t["group"] for t in layout["texts"]] + [c["group"] for c in layout["controls"]]
    top = next((g for g in reversed(groups) if g != "scene"), "scene")
    texts = [t for t in layout["texts"] if t["group"] == top and not t["copy"]]
    controls = [c for c in layout["controls"] if c["group"] == top and
                (c["rect"][2] < w - 1 or c["rect"][3] < h - 1)]  # not the full-screen catchers
    for t in texts:
        r = measure_picture(img, t) if t.get("picture") else measure_text(img, t)
        label = f'"{t["text"]}" ({t["name"]})'
        if "error" in r:
            findings.append(f"{label}: {r['error']}")
            continue
        r["text"] = t
        checked.append(r)
        if r["contrast"] < MIN_CONTRAST:
            findings.append(f"{label}: contrast {r['contrast']:.2f} : 1 around its letters "
                            f"(median {r['median']:.2f})")
        if tuple(size) == (360, 640) and r["cap"] < MIN_CAP_PX:
            findings.append(f"{label}: capitals {r['cap']:.1f} px tall at 360 x 640")
        for c in controls:
            if c["name"] == t["control"]:
                continue
            if intersects(r["ink"], control_box(c, h), 1):
                findings.append(f"{label} lies on the control {c['name']}")
        if r["ink"][0] < 0 or r["ink"][1] < 0 or r["ink"][2] > w or r["ink"][3] > h:
            findings.append(f"{label} runs off the screen")
        # Words drawn into a picture are fitted to it when painted: only labels can overflow.
        overflow = None if t.get("picture") else box_overflow(t)
        if overflow:
            findings.append(f"{label} {overflow}")
    for i, a in enumerate(checked):
        for b in checked[i + 1:]:
            if intersects(a["ink"], b["ink"], 1):
                findings.append(f'"{a["text"]["text"]}" and "{b["text"]["text"]}" overlap')
    return top, checked, findings


# ---- Driving the window and the driver through the same states ----

class Driver:
    def __init__(self, exe, seed, language="en"):
        self.p = subprocess.Popen([exe, "--seed", str(seed), "--language", language],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def __call__(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        reply = json.loads(self.p.stdout.readline())
        if not reply.get("ok"):
            raise RuntimeError(f"driver: {line}: {reply.get('error')}")
        return reply

    def close(self):
        self.p.stdin.close()
        self.p.wait()


SAVED_RUN = ["prefs set protected ClassicGameData 1", "prefs set protected classic_lastStage 3",
             "prefs set protected classic_lastScore 2000"]

# (state name, window action, seconds to wait, driver lines): the action is ("key", KEY),
# ("click", CONTROL NAME) or None; the driver lines bring the driver to the same state.
STEPS = [
    ("title", None, 1.8, ["frames 110"]),
    ("title, focus frame", ("key", "Tab"), 0.7, ["key tab", "frames 40"]),
    ("title, quit prompt", ("key", "Escape"), 0.7, ["key back", "frames 40"]),
    (None, ("key", "Escape"), 0.7, ["key back", "frames 40"]),
    ("title, settings", ("click", "SettingsButton"), 0.7, ["press OnSettingsButton", "frames 40"]),
    (None, ("key", "Escape"), 0.7, ["key back", "frames 40"]),
    ("title, continue prompt", ("click", "PlayButton"), 0.7, ["press OnPlayButton", "frames 40"]),
    ("play", ("click", "NoButton"), 8.0, ["press OnNoOfContinueStage", "frames 480"]),
    ("play, board cursor", ("key", "Right"), 0.7, ["key right", "frames 40"]),
    ("play, pause", ("click", "PauseButton"), 0.7, ["press OnPauseButton", "frames 40"]),
    ("play, settings", ("click", "SettingsButton"), 0.7, ["press OnSettingsButton", "frames 40"]),
    (None, ("key", "Escape"), 0.7, ["key back", "frames 40"]),
    ("title, more games", ("click", "MainMenuButton"), 4.2, ["press GotoMainMenu", "frames 250"]),
]


def more_games_seed(driver_exe, size):
    """A seed whose return to the title (after the steps above) draws the more-games offer."""
    for seed in range(1, 200):
        d = Driver(driver_exe, seed)
        d(f"screen {size[0]} {size[1]}")
        for line in SAVED_RUN:
            d(line)
        for _, _, _, lines in STEPS:
            for line in lines:
                d(line)
        title = d("state")["state"].get("title") or {}
        d.close()
        if title.get("moreGamesShown"):
            return seed
    raise RuntimeError("no seed draws the more-games offer")


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def window_id(pid):
    for _ in range(2400):  # a minute or two on a busy machine
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True)
        ids = r.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.05)
    raise RuntimeError("the game's window did not appear")


def shoot(wid):
    return read_ppm(run(["import", "-window", wid, "-depth", "8", "ppm:-"]).stdout)


def catalogue_codes():
    po = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po")
    return sorted(n[:-3] for n in os.listdir(po) if n.endswith(".po"))


def language_list(option):
    if option == "all":
        return ["en"] + catalogue_codes() + ["pseudo"]
    return [c for c in option.split(",") if c]


def language_env(code):
    """The window's environment for `code`, as a player's session would set it."""
    env = dict(os.environ)
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)
    env["LANG"] = ("en_US" if code == "en" else code) + ".UTF-8"
    return env


def play_through(build, size, out, keep, language="en"):
    driver_exe, game = os.path.join(build, "blockpop-driver"), os.path.join(build, "blockpop")
    seed = more_games_seed(driver_exe, size)
    data = tempfile.mkdtemp(prefix="bp-legibility-")
    results = []
    try:
        # The saved run the continue prompt offers, in the window's own store.
        p = subprocess.run([driver_exe, "--data-dir", data], input="\n".join(SAVED_RUN) + "\n",
                           capture_output=True, text=True, check=True)
        assert all(json.loads(l)["ok"] for l in p.stdout.splitlines()), p.stdout
        # The ads' consent answered already, as a returning player has (its form is the
        # platform's, not the game's scenes).
        with open(os.path.join(data, "consent.txt"), "w") as f:
            f.write("accepted\n")
        # The driver in the window's language from the start, so that what a language lays
        # out differently (wider buttons for longer words) is where the window has it.
        d = Driver(driver_exe, seed, language)
        d(f"screen {size[0]} {size[1]}")
        for line in SAVED_RUN:
            d(line)
        proc = subprocess.Popen([game, "--data-dir", data, "--size", f"{size[0]}x{size[1]}",
                                 "--seed", str(seed)], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=language_env(language))
        try:
            wid = window_id(proc.pid)
            layout, prev = None, None
            for name, action, wait, lines in STEPS:
                if action and action[0] == "key":
                    run(["xdotool", "key", "--window", wid, action[1]])
                elif action:
                    c = next(c for c in layout["controls"] if c["name"] == action[1])
                    x = c["rect"][0] + c["rect"][2] / 2
                    y = size[1] - (c["rect"][1] + c["rect"][3] / 2)
                    run(["xdotool", "mousemove", "--window", wid, str(int(x)), str(int(y)),
                         "click", "1"])
                time.sleep(wait)
                for line in lines:
                    d(line)
                layout = d("layout")["layout"]
                if not name:
                    prev = None
                    continue
                img = shoot(wid)
                if keep:
                    slug = name.replace(", ", "-").replace(" ", "-")
                    path = os.path.join(out, f"{language}-{size[0]}x{size[1]}-{slug}")
                    with open(path + ".ppm", "wb") as f:
                        f.write(b"P6\n%d %d\n255\n" % (img.shape[1], img.shape[0]) + img.tobytes())
                    with open(path + ".json", "w") as f:
                        json.dump({"state": name, "size": size, "layout": layout,
                                   "language": language}, f)
                top, checked, findings = measure(img, layout, size)
                # A keyboard mark is measured against the screenshot before its key.
                for frame in layout.get("frames", []):
                    if frame["name"] in name and prev is not None:
                        width, more = measure_frame(prev, img, frame, size)
                        findings = findings + more
                        name_w = f"{name} ({width} px)"
                        break
                else:
                    name_w = name
                results.append((f"{language}: {name_w}", top, checked, findings))
                prev = img
        finally:
            proc.terminate()
            proc.wait()
            d.close()
    finally:
        shutil.rmtree(data, ignore_errors=True)
    return results


def saved_end(score):
    """A saved Classic run of stage 1 whose board has no group of two: continued, it plays
    that board's end at once (the badge's entrance when `score` reaches the target, the
    bonus, the result banner)."""
    def column(x):
        return sum((((x + y) % 2) + 1) << (3 * y) for y in range(10))
    lines = [f"prefs set protected ClassicGameData_{k} {v}" for k, v in
             (("stage", 1), ("target", 1000), ("score", score), ("stageStartScore", 0),
              ("stageCleared", 0))]
    lines += [f"prefs set protected ClassicGameData_column{x} {column(x)}" for x in range(10)]
    return lines + ["prefs set protected classic_lastStage 1",
                    "prefs set protected classic_lastScore 0",
                    "prefs set protected ClassicGameData 1",
                    "prefs set plain Pref_CoachMarkShown 1"]


# (run name, saved score, [(state name, seconds after the window's first picture)]): the
# pictures with words and the words over the play. The window runs on the wall clock, the
# driver on its own; each state is taken while what it shows stands still.
ENDS = [
    ("stage cleared", 1500, [("play, stage-clear badge", 1.25), ("play, CLEAR banner", 10.1)]),
    ("stage failed", 400, [("play, FAILED banner", 10.1)]),
]


def alignment(img, layout):
    """How many pixels of the texts' colours (the pictures' outline colours) lie in their
    boxes: the larger, the better the screenshot matches the layout."""
    h, w, _ = img.shape
    n = 0
    for t in layout["texts"]:
        if t["copy"]:
            continue
        t0, t1, x0, x1 = box_of(t["rect"], h, w)
        crop = img[t0:t1, x0:x1].astype(np.int32)
        colour = t["outline"] if t.get("picture") else t["color"]
        n += int((np.linalg.norm(crop - np.array(colour[:3]), axis=2) <= 28).sum())
    return n


def play_ends(build, size, out, keep):
    driver_exe, game = os.path.join(build, "blockpop-driver"), os.path.join(build, "blockpop")
    results = []
    for _, score, states in ENDS:
        data = tempfile.mkdtemp(prefix="bp-legibility-")
        try:
            lines = saved_end(score)
            p = subprocess.run([driver_exe, "--data-dir", data], input="\n".join(lines) + "\n",
                               capture_output=True, text=True, check=True)
            assert all(json.loads(l)["ok"] for l in p.stdout.splitlines()), p.stdout
            with open(os.path.join(data, "consent.txt"), "w") as f:
                f.write("accepted\n")
            d = Driver(driver_exe, 1)
            d(f"screen {size[0]} {size[1]}")
            for line in lines:
                d(line)
            for line in ("mode classic", "continue 1", "load 1"):
                d(line)
            proc = subprocess.Popen([game, "--data-dir", data, "--size", f"{size[0]}x{size[1]}",
                                     "--mode", "classic", "--continue"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wid = window_id(proc.pid)
                start, frames = time.monotonic(), 0
                for name, at in states:
                    d(f"frames {int(at * 60) - frames}")
                    frames = int(at * 60)
                    layout = d("layout")["layout"]
                    # The window keeps the wall clock: of a few shots around the moment, the
                    # one whose pictures stand where the driver has them.
                    shots = []
                    for dt in (-0.2, -0.1, 0.0, 0.1, 0.2):
                        time.sleep(max(0.0, start + at + dt - time.monotonic()))
                        shots.append(shoot(wid))
                    img = max(shots, key=lambda im: alignment(im, layout))
                    if keep:
                        slug = name.replace(", ", "-").replace(" ", "-")
                        path = os.path.join(out, f"{size[0]}x{size[1]}-{slug}")
                        with open(path + ".ppm", "wb") as f:
                            f.write(b"P6\n%d %d\n255\n" % (img.shape[1], img.shape[0]) +
                                    img.tobytes())
                        with open(path + ".json", "w") as f:
                            json.dump({"state": name, "size": size, "layout": layout}, f)
                    results.append((name,) + measure(img, layout, size))
            finally:
                proc.terminate()
                proc.wait()
                d.close()
        finally:
            shutil.rmtree(data, ignore_errors=True)
    return results


# Platform screens, shot by the window itself at a frame of its fixed clock, beside the
# layout of that same frame (--screenshot with --layout): (state, saved score, frames).
PLATFORM = [("platform, retry offer dialog", 400, 840)]


def play_platform(build, size, out, keep):
    driver_exe, game = os.path.join(build, "blockpop-driver"), os.path.join(build, "blockpop")
    results = []
    for name, score, frames in PLATFORM:
        data = tempfile.mkdtemp(prefix="bp-legibility-")
        try:
            lines = saved_end(score)
            p = subprocess.run([driver_exe, "--data-dir", data], input="\n".join(lines) + "\n",
                               capture_output=True, text=True, check=True)
            assert all(json.loads(l)["ok"] for l in p.stdout.splitlines()), p.stdout
            with open(os.path.join(data, "consent.txt"), "w") as f:
                f.write("accepted\n")
            png, lay = os.path.join(data, "shot.png"), os.path.join(data, "layout.json")
            run([game, "--data-dir", data, "--size", f"{size[0]}x{size[1]}", "--mode", "classic",
                 "--continue", "--screenshot", png, "--layout", lay, "--frames", str(frames)])
            img = read_ppm(run(["convert", png, "-depth", "8", "ppm:-"]).stdout)
            with open(lay) as f:
                layout = json.load(f)
            if keep:
                slug = name.replace(", ", "-").replace(" ", "-")
                path = os.path.join(out, f"{size[0]}x{size[1]}-{slug}")
                with open(path + ".ppm", "wb") as f:
                    f.write(b"P6\n%d %d\n255\n" % (img.shape[1], img.shape[0]) + img.tobytes())
                with open(path + ".json", "w") as f:
                    json.dump({"state": name, "size": size, "layout": layout}, f)
            results.append((name,) + measure(img, layout, size))
        finally:
            shutil.rmtree(data, ignore_errors=True)
    return results


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--out", default="build/legibility")
    ap.add_argument("--sizes", default=",".join(f"{w}x{h}" for w, h in SIZES))
    ap.add_argument("--languages", default="en",
                    help='"all" (English, every catalogue, the made-up one) or codes: de,fr,pseudo')
    ap.add_argument("--keep", action="store_true", help="keep the screenshots in --out")
    ap.add_argument("--from", dest="source", help="measure the screenshots kept in this folder")
    ap.add_argument("--self-test", action="store_true", help="check the measures themselves")
    a = ap.parse_args()
    if a.self_test:
        return self_test()
    if a.source:
        return report(remeasure(a.source))
    sizes = [tuple(int(v) for v in s.split("x")) for s in a.sizes.split(",")]
    os.makedirs(a.out, exist_ok=True)
    if not os.environ.get("DISPLAY"):
        # A screen larger than every size, so that no window is shrunk to fit.
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 2200x2200x24", sys.executable]
                  + sys.argv)
    return report((size, r) for size in sizes
                  for r in play_through(a.build, size, a.out, a.keep) +
                  play_ends(a.build, size, a.out, a.keep) +
                  play_platform(a.build, size, a.out, a.keep))


    languages = language_list(a.languages)
    return report((size, r) for language in languages for size in sizes
                  for r in play_through(a.build, size, a.out, a.keep, language))


def self_test():
    """The measures on made-up pictures: they must tell good from bad."""
    def picture(bg, fill, outline):
        img = np.zeros((60, 160, 3), np.uint8)
        img[:] = bg
        strokes = np.zeros((60, 160), bool)
        for x in range(40, 120, 12):  # letter-like bars 3 px wide, 20 px tall
            strokes[20:40, x:x + 3] = True
        if outline is not None:
            img[dilate(strokes, 3)] = outline
        img[strokes] = fill
        return img

    def text(color):
        return {"name": "t", "text": "IIIIIII", "rect": [35, 13, 90, 34], "fontPx": 30,
                "color": list(color) + [255], "align": "center", "copy": False,
                "control": None, "group": "scene"}

    green, white, navy = (67, 198, 90), (255, 255, 255), (23, 26, 71)
    cases = [
        ("white on green", picture(green, white, None), white, False),
        ("white on white", picture(white, white, None), white, False),
        ("outlined white on green", picture(green, white, navy), white, True),
        ("outlined white on white", picture(white, white, navy), white, True),
        ("navy on white", picture(white, navy, None), navy, True),
    ]
    failed = []
    for name, img, color, good in cases:
        layout = {"texts": [text(color)], "controls": []}
        _, _, findings = measure(img, layout, (160, 60))
        if (not findings) != good:
            failed.append(f"{name}: {findings or 'passed'}")
    # Words drawn into a picture: light letters in a dark outline read; in an outline as
    # light as they are, they do not.
    def word_art(fill, outline):
        img = np.zeros((60, 160, 3), np.uint8)
        img[:] = (120, 130, 190)
        strokes = np.zeros((60, 160), bool)
        for x in range(40, 120, 14):
            strokes[18:42, x:x + 6] = True
        img[dilate(strokes, 3)] = outline
        img[strokes] = fill
        return img
    for name, fill, outline, good in [("light in dark", (255, 220, 120), (60, 20, 0), True),
                                      ("light in light", (255, 220, 120), (230, 200, 150), False)]:
        t = {"name": "w", "text": "IIIIII", "rect": [35, 18, 90, 24], "fontPx": 38, "capPx": 24,
             "color": [255, 255, 255, 255], "align": "center", "copy": False, "control": None,
             "group": "scene", "picture": True, "outline": list(outline)}
        _, _, findings = measure(word_art(fill, outline), {"texts": [t], "controls": []},
                                 (160, 60))
        if (not findings) != good:
            failed.append(f"word art, {name}: {findings or 'passed'}")
    img = picture(white, navy, None)
    over = {"texts": [text(navy)], "controls": [{"name": "b", "handler": "h", "rect": [60, 25, 20, 10],
                                                 "group": "scene"}]}
    if not any("lies on the control" in f for f in measure(img, over, (160, 60))[2]):
        failed.append("a text on a control went unseen")
    # A word wider than its box, and more lines than its box holds, are found; what fits is not.
    fits = {"text": "IIIIIII", "rect": [0, 0, 90, 34], "fontPx": 30}
    if box_overflow(fits):
        failed.append(f"a text that fits was flagged: {box_overflow(fits)}")
    if not box_overflow(dict(fits, text="I" * 40)):
        failed.append("a word wider than its box went unseen")
    if not box_overflow(dict(fits, text="III III III III III III III")):
        failed.append("a text wrapping past its box's height went unseen")
    for f in failed:
        print("self-test:", f)
    print("legibility: self-test " + ("failed" if failed else "passed"))
    return 1 if failed else 0


def remeasure(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name)) as f:
            meta = json.load(f)
        with open(os.path.join(folder, name[:-5] + ".ppm"), "rb") as f:
            img = read_ppm(f.read())
        size = tuple(meta["size"])
        state = f'{meta.get("language", "en")}: {meta["state"]}'
        yield size, (state,) + measure(img, meta["layout"], size)


def report(results):
    failures = 0
    for size, (name, top, checked, findings) in results:
        worst = min(checked, key=lambda r: r["contrast"], default=None)
        small = min(checked, key=lambda r: r["cap"], default=None)
        line = f"{size[0]:>4} x {size[1]:<4} {name:<32} {len(checked):>2} texts"
        if worst:
            line += f", lowest contrast {worst['contrast']:5.2f} : 1 (\"{worst['text']['text']}\")"
            line += f", smallest capitals {small['cap']:4.1f} px"
        print(line + ("" if findings else ", ok"))
        for f in findings:
            print(f"      - {f}")
        failures += len(findings)
    print(f"legibility: {failures} finding(s)" if failures else "legibility: every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
