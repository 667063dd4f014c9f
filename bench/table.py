#!/usr/bin/env python3
"""Runs every benchmark of the project and prints one table: figure, value, goal, result.

    python3 bench/table.py [--build DIR] [--quick] [--only STEPS] [--web-root DIR]

`make bench` runs it after the release build; BENCH_QUICK=1 (or --quick) takes a fast look
with fewer runs. The steps, in this order so that none disturbs another's timing:
  headless  bench/bp_bench (Google Benchmark, JSON), medians of repeated runs
  bot       bench/bp_bot_bench, every strategy on the same seeded boards
  desktop   bench/desktop/run.sh under Xvfb: start-up, idle, memory, a pop in the window,
            the busy GL frame
  web       bench/web/figures.mjs: the browser build in headless chromium
A step whose program is absent gives its rows "not built"; a step that fails gives "failed"
and the tail of its output on stderr; a figure missing from a step's output reads "no
figure". Nothing is ever filled in, and a value no measurement can give (a negative time,
a pop that drew nothing: what a script prints when its measurement missed) reads "failed",
never "met". The raw outputs are kept in DIR/bench-results/.

Exit status 1 when a step failed or gave such a value; a missed goal is a figure, not a
failure.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field
from typing import Callable, Optional

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


# ---------------------------------------------------------------------------------------
# Goals. `judge` takes the value in the row's display unit; None shows the goal unjudged.


@dataclass
class Goal:
    text: str
    source: str = ""
    judge: Optional[Callable[[float], bool]] = None


def num(v):
    return f"{v:,}" if isinstance(v, int) else f"{v:g}"


def at_most(limit, unit, source=""):
    return Goal(f"<= {num(limit)} {unit}".strip(), source, lambda v: v <= limit)


def below(limit, unit, source=""):
    return Goal(f"< {num(limit)} {unit}".strip(), source, lambda v: v < limit)


def above(limit, text, source=""):
    return Goal(text, source, lambda v: v > limit)


# "About" figures were measured elsewhere with the same rules: within 10 % counts as met.
def about(ref, unit, source=""):
    return Goal(f"about {num(ref)} {unit} (10 %)".replace("  ", " "), source,
                lambda v: abs(v - ref) <= 0.1 * ref)


def note(text, source=""):
    return Goal(text, source, None)


# ---------------------------------------------------------------------------------------
# Rows. `key` is what the row's step looks the figure up by; the value is multiplied by
# `scale` into the display unit. `valid` says whether a measurement can give that value at
# all: every figure here is a time, a count or a size, never negative; some can't be 0.


def not_negative(v):
    return v >= 0


def positive(v):
    return v > 0


@dataclass
class Row:
    section: str
    figure: str
    step: str
    key: object
    unit: str = ""
    digits: int = 1
    scale: float = 1.0
    goal: Optional[Goal] = None
    valid: Callable[[float], bool] = not_negative


def gb(name, what="real_time"):
    """A Google Benchmark figure: a time field (in seconds) or a counter (as reported)."""
    return (name, what)


US, MS = 1e6, 1e3
ROWS = []


def rows(section, step, *specs):
    for s in specs:
        ROWS.append(Row(section, s[0], step, s[1], **s[2]))


# The headless programs time the engine and the game without a window. Goals without an
# issue number are the ones each benchmark was written against.
rows("headless: frames", "headless",
     ("engine frame, busy scene (150 objects, 100 tweens)", gb("BM_BusySceneFrame"),
      dict(unit="us", scale=US, goal=at_most(20, "us"))),
     ("pop frame: the tap's frame (20-block pop)", gb("BM_PopTapFrame", "median_us"),
      dict(unit="us", goal=at_most(30, "us"))),
     ("pop frame: the praise frame (effects, 20 numbers)", gb("BM_PopPraiseFrame", "median_us"),
      dict(unit="us", goal=at_most(30, "us"))),
     ("pop frame: the slowest frame", gb("BM_PopSlowestFrame", "median_us"),
      dict(unit="us", goal=at_most(30, "us"))),
     ("pop frames: mean over the pop's 200 frames", gb("BM_PopAllFrames", "per_frame"),
      dict(unit="us", scale=US, goal=at_most(30, "us"))))
rows("headless: board rules", "headless",
     ("group search, random full board, per call", gb("BM_FindGroup_RandomFullBoard"),
      dict(unit="ns", scale=1e9, goal=at_most(300, "ns"))),
     ("group search, one-colour board (the whole board)", gb("BM_FindGroup_OneColourBoard"),
      dict(unit="ns", scale=1e9)),
     ("end-of-board test, random full board", gb("BM_HasGroupOfTwo_RandomFullBoard"),
      dict(unit="ns", scale=1e9, goal=at_most(3000, "ns"))),
     ("end-of-board test, finished full board (worst)", gb("BM_HasGroupOfTwo_FinishedFullBoard"),
      dict(unit="ns", scale=1e9, goal=at_most(3000, "ns"))),
     ("pop with falls and column closing, rules only", gb("BM_Pop_RandomFullBoard"),
      dict(unit="ns", scale=1e9)))
rows("headless: hint", "headless",
     ("hint: time per answer, a new full board", gb("BM_Hint_FirstOnFullBoard"),
      dict(unit="ms", digits=2, scale=MS, goal=at_most(50, "ms", "#14"))),
     ("  the slowest answer of 40 boards", gb("BM_Hint_FirstOnFullBoard", "worst_ms"),
      dict(unit="ms", digits=2, goal=at_most(50, "ms", "#14"))),
     ("hint player: mean score per board (40 boards)",
      gb("BM_HintPlayer_MeanScorePerBoard", "hint_mean_score"),
      dict(digits=0, goal=note("well above the greedy player's", "#14"))),
     ("  the greedy player on the same boards",
      gb("BM_HintPlayer_MeanScorePerBoard", "greedy_mean_score"), dict(digits=0)))
rows("headless: store", "headless",
     ("store save on going to the background", gb("BM_GoingToBackground"),
      dict(unit="ms", digits=3, scale=MS, goal=at_most(2, "ms", "#8"))),
     ("  the protected store's save alone (synced)", gb("BM_ProtectedStoreSave"),
      dict(unit="ms", digits=3, scale=MS, goal=at_most(2, "ms", "#8"))),
     ("  the same save merged with other tabs' (browser storage)",
      gb("BM_ProtectedStoreSaveMerged"),
      dict(unit="ms", digits=3, scale=MS, goal=at_most(2, "ms", "#19"))))
rows("headless: sound synthesis", "headless",
     ("title music", gb("BM_Synth_TitleMusic"), dict(unit="ms", scale=MS)),
     ("play music", gb("BM_Synth_PlayMusic"), dict(unit="ms", scale=MS)),
     ("every sound group once", gb("BM_Synth_AllGroups"), dict(unit="ms", scale=MS)),
     ("one pop sound", gb("BM_Synth_Pop"), dict(unit="us", scale=US)))

# The bot plays random 10 x 10 boards; the reference figures were measured elsewhere.
BOT_GOALS = {
    ("greedy", "mean score per board"): about(1650, "", "#12"),
    ("search1", "mean score per board"): about(4400, "", "#12"),
    ("search2", "mean score per board"): about(5400, "", "#12"),
    ("search1", "time per board"): below(5, "ms", "#12"),
    # Judged only where the bench prints the figure that decides it: it gives no maximum.
    ("random", "Classic stage reached, mean"): note("fails within 6 stages", "#12"),
    ("greedy", "Classic stage reached, mean"): note("fails within 6 stages", "#12"),
    ("search1", "Classic stage reached, min"): above(6, "beyond stage 6", "#12"),
    ("search2", "Classic stage reached, min"): above(6, "beyond stage 6", "#12"),
}
for who, label in (("random", "random"), ("greedy", "greedy"), ("search1", "search, level 1"),
                   ("search2", "search, level 2")):
    for fig, unit, digits, scale in (("mean score per board", "", 0, 1), ("clear rate", "%", 1, 1),
                                     ("time per move", "us", 1, 1e3),
                                     ("time per board", "ms", 2, 1),
                                     ("Classic stage reached, mean", "", 1, 1),
                                     ("Classic stage reached, min", "", 0, 1)):
        ROWS.append(Row(f"bot: {label}", fig, "bot", (who, fig), unit=unit, digits=digits,
                        scale=scale, goal=BOT_GOALS.get((who, fig))))

# The desktop build in a window of a private X server with software GL.
rows("desktop", "desktop",
     ("start-up to first frame", "startup_first_ms", dict(unit="ms", goal=at_most(75, "ms"))),
     ("  whole one-frame run, start to exit", "startup_whole_ms", dict(unit="ms")),
     ("idle CPU, board laid out and untouched, hint's pulse off", "idle_cpu_pct",
      dict(unit="%", digits=3, goal=at_most(0.1, "%", "#13: 0 %"))),
     ("a board left alone comes to rest (hint's pulse on)", "rest_s",
      dict(unit="s", digits=1, valid=positive, goal=note("after one pulse of the hint"))),
     ("  CPU of the hint's wait and pulse", "rest_cpu_ms", dict(unit="ms", digits=0)),
     ("resident memory 2 s after a first start", "rss_start_mb",
      dict(unit="MB", goal=at_most(36, "MB"))),
     ("  of it anonymous", "anon_start_mb", dict(unit="MB")),
     ("  of it mapped files (GL driver, fonts, code)", "file_start_mb", dict(unit="MB")),
     ("resident memory once idle", "rss_later_mb", dict(unit="MB")),
     ("busy frame: build and submit (CPU)", gb("BM_BusyFrameBuildAndSubmit", "cpu_time"),
      dict(unit="ms", digits=3, scale=MS, goal=at_most(1, "ms"))),
     ("busy frame: drawn to the end (software GL)", gb("BM_BusyFrameDrawnToTheEnd"),
      dict(unit="ms", digits=3, scale=MS)))
rows("desktop: a pop in the window", "desktop",
     ("game + display-server CPU per 5-block pop", "pop_both",
      dict(unit="ms", digits=0, valid=positive, goal=at_most(60, "ms", "#24: 3x Klickety"))),
     ("  whole-process CPU (all threads)", "pop_cpu",
      dict(unit="ms", digits=0, valid=positive, goal=at_most(130, "ms", "#13"))),
     ("  of it, the game thread", "pop_game",
      dict(unit="ms", digits=0, valid=positive, goal=at_most(40, "ms", "#13"))),
     ("  of it, the rasterizer's threads", "pop_raster", dict(unit="ms", digits=0)),
     ("  display server", "pop_server", dict(unit="ms", digits=0)),
     ("game + display-server CPU per pop at 1080 x 1920", "pop_both2",
      dict(unit="ms", digits=0, valid=positive, goal=at_most(150, "ms", "#24"))),
     ("frames (X server's drawings) per 5-block pop", "pop_frames",
      dict(digits=0, valid=positive)),
     ("pixels redrawn per 5-block pop", "pop_redrawn",
      dict(unit="Mpx", digits=2, valid=positive, goal=at_most(1, "Mpx", "#24"))),
     ("rasterizer time per redrawn Mpx", "pop_perpx",
      dict(unit="ms", digits=1, valid=positive, goal=at_most(12, "ms", "#24: one layer"))),
     ("pixels the pop changes, each counted once", "pop_touched",
      dict(unit="kpx", digits=0, valid=positive)),
     ("pixels changed, summed over the pop's frames", "pop_changed",
      dict(unit="Mpx", digits=2, valid=positive)),
     ("animation length of a 5-block pop", "pop_length",
      dict(unit="s", digits=2, valid=positive, goal=note("as designed", "#13"))),
     ("idle CPU over 10 s, nothing touched, hint on", "pop_idle",
      dict(unit="%", digits=3, goal=at_most(0.1, "%", "#24"))),
     ("anonymous memory, first launch", "pop_anon1",
      dict(unit="MB", valid=positive, goal=at_most(18.8, "MB", "#24: Klickety's"))),
     ("anonymous memory, later launch", "pop_anon",
      dict(unit="MB", valid=positive, goal=at_most(18.8, "MB", "#24"))),
     ("start -> first paint (first drawing of 2+ colours)", "pop_first",
      dict(unit="ms", digits=0, valid=positive, goal=at_most(67, "ms", "#24"))),
     ("click -> first changed pixel, selecting tap", "pop_tapsel",
      dict(unit="ms", goal=at_most(10, "ms", "#13"))),
     ("click -> first changed pixel, popping tap", "pop_tappop",
      dict(unit="ms", goal=at_most(10, "ms", "#13"))),
     ("distinct window images of a 10-block pop", "pop_distinct",
      dict(digits=0, valid=positive, goal=about(215, "", "#13"))),
     ("animation length of a 10-block pop", "pop_length10",
      dict(unit="s", digits=2, valid=positive, goal=about(3.6, "s", "#13"))))

# The two desktop peers, when installed, measured by the same script in the same rounds
# (their figures, without goals: the goals above are set against them).
PEER_ROWS = [
    ("game + display-server CPU per pop", "both", dict(unit="ms", digits=1)),
    ("  of it, the rasterizer's threads", "raster", dict(unit="ms", digits=1)),
    ("frames per pop", "frames", dict(digits=0)),
    ("animation length of a pop", "length", dict(unit="s", digits=2)),
    ("pixels redrawn per pop", "redrawn", dict(unit="Mpx", digits=2)),
    ("pixels the pop changes, each counted once", "touched", dict(unit="kpx", digits=0)),
    ("idle CPU over 10 s, nothing touched", "idle", dict(unit="%", digits=3)),
    ("anonymous memory, first launch", "anon1", dict(unit="MB")),
    ("anonymous memory, later launch", "anon", dict(unit="MB")),
    ("start -> first paint", "first", dict(unit="ms", digits=0)),
]
PEERS = (("klickety", "Klickety"), ("swellfoop", "Swell Foop"))
for peer, title in PEERS:
    rows(f"desktop: {title}, the same pop (installed peer)", "desktop",
         *((label, f"{peer}_{key}", opts) for label, key, opts in PEER_ROWS))

# "Steady play holds 60 frames per second": the median interval is one refresh (with the
# timer's jitter), and fewer than one frame in twenty waits a whole refresh longer.
rows("web: the browser build in headless chromium", "web",
     ("transfer size of the page, gzip", "transfer_kb",
      dict(unit="KB", goal=at_most(320, "KB", "#21"))),
     ("navigation -> first drawn frame", "first_median_ms",
      dict(unit="ms", digits=0, goal=at_most(1000, "ms", "#21"))),
     ("  the slowest load", "first_max_ms", dict(unit="ms", digits=0)),
     ("frame interval in steady play, median", "interval_median_ms",
      dict(unit="ms", goal=at_most(17.5, "ms", "#11: 60 fps"))),
     ("frame interval in steady play, p95", "interval_p95_ms",
      dict(unit="ms", goal=at_most(25, "ms", "#11: 60 fps"))),
     ("game work per frame, median", "work_median_ms", dict(unit="ms", digits=2)),
     ("game work per frame, p95", "work_p95_ms", dict(unit="ms", digits=2)))


# ---------------------------------------------------------------------------------------
# Steps.


@dataclass
class Step:
    name: str
    title: str
    status: str = "skipped"  # ok, not built, failed, skipped
    why: str = ""
    values: dict = field(default_factory=dict)
    notes: dict = field(default_factory=dict)
    benches: dict = field(default_factory=dict)  # Google Benchmark results by name
    seconds: float = 0.0

    def lookup(self, key):
        if isinstance(key, tuple) and key[0].startswith("BM_"):
            entry = self.bench(key[0])
            if entry is None or key[1] not in entry:
                return None
            if key[1] in ("real_time", "cpu_time"):
                return entry[key[1]] * SECONDS[entry.get("time_unit", "ns")]
            return entry[key[1]]
        return self.values.get(key)

    def bench(self, name):
        if name in self.benches:
            return self.benches[name]
        for full, entry in self.benches.items():
            if full.split("/")[0] == name:
                return entry
        return None


def runs(n, what="run"):
    return f"{n:.0f} {what}" + ("" if n == 1 else "s")


def log(msg):
    print(f"bench: {msg}", file=sys.stderr, flush=True)


def run(step, args, out_path, timeout, env=None):
    """Runs a step's program in its own process group; its output goes to out_path."""
    t0 = time.monotonic()
    with open(out_path, "w") as out:
        proc = subprocess.Popen(args, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT,
                                env={**os.environ, **(env or {})}, start_new_session=True)
        try:
            rc = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGTERM)
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
            rc = None
    step.seconds += time.monotonic() - t0
    if rc == 0:
        step.status = "ok"
        return True
    step.status = "failed"
    step.why = f"timed out after {timeout} s" if rc is None else f"exit status {rc}"
    with open(out_path, errors="replace") as f:
        tail = f.read().splitlines()[-15:]
    log(f"{step.name} {step.why}; the end of {os.path.relpath(out_path, ROOT)}:")
    for line in tail:
        print(f"    {line}", file=sys.stderr)
    return False


def load_gbench(path):
    """Google Benchmark JSON: the median of repetitions where there are several."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        log(f"{path}: {e}")
        return {}
    found = {}
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            found[name] = {"error": b.get("error_message", "error")}
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if name in found and b.get("run_type") != "aggregate":
            continue
        found[name] = b
    return found


def gbench_args(exe, out, opts, min_time):
    args = [exe, f"--benchmark_out={out}", "--benchmark_out_format=json",
            f"--benchmark_repetitions={opts.reps}"]
    if opts.reps > 1:
        args.append("--benchmark_report_aggregates_only=true")
    if min_time is not None:
        args.append(f"--benchmark_min_time={min_time}")
    return args


def step_headless(step, opts):
    exe = os.path.join(opts.build, "bench", "bp_bench")
    if not os.access(exe, os.X_OK):
        step.status, step.why = "not built", f"no {os.path.relpath(exe, ROOT)}"
        return
    out = os.path.join(opts.results, "bp_bench.json")
    if os.path.exists(out):
        os.remove(out)
    ok = run(step, gbench_args(exe, out, opts, 0.05 if opts.quick else None),
             os.path.join(opts.results, "bp_bench.txt"), 1200)
    if ok or os.path.exists(out):
        step.benches = load_gbench(out)


BOT_LINE = re.compile(r"^bot (\S+): (.+?)\s+(-?\d[\d.]*(?: %| ms| / \d+)?)(?:\s{3,}.*)?$")


def step_bot(step, opts):
    exe = os.path.join(opts.build, "bench", "bp_bot_bench")
    if not os.access(exe, os.X_OK):
        step.status, step.why = "not built", f"no {os.path.relpath(exe, ROOT)}"
        return
    args = [exe]
    if opts.quick:
        args += ["--boards", "40", "--runs", "4", "--level2-boards", "10", "--level2-runs", "1"]
    args += opts.bot_args
    out = os.path.join(opts.results, opts.bot_out)
    run(step, args, out, 1200)
    with open(out, errors="replace") as f:
        for line in f:
            m = BOT_LINE.match(line.rstrip())
            if not m:
                continue
            who, fig, value = m.groups()
            counted = re.search(r"\((.*)\)", fig)
            fig = re.sub(r"\s*\(.*\)", "", fig)
            step.values[(who, fig)] = float(value.split()[0])
            if counted:
                step.notes[(who, fig)] = counted.group(1)


def step_desktop(step, opts):
    need = [os.path.join(opts.build, p) for p in
            ("blockpop", "blockpop-driver", "bench/bp_window_probe", "bench/bp_cell_pixels",
             "bench/bp_desktop_bench")]
    missing = [os.path.relpath(p, ROOT) for p in need if not os.access(p, os.X_OK)]
    if not shutil.which("xvfb-run"):
        missing.append("xvfb-run")
    if missing:
        step.status, step.why = "not built", "no " + ", ".join(missing)
        return
    figures = os.path.join(opts.results, "desktop-figures.txt")
    bench_json = os.path.join(opts.results, "bp_desktop_bench.json")
    for p in (figures, bench_json):
        if os.path.exists(p):
            os.remove(p)
    env = {"BENCH_FIGURES": figures, "BENCH_DESKTOP_JSON": bench_json,
           "BENCH_REPS": str(opts.reps), "BENCH_QUICK": "1" if opts.quick else "0"}
    run(step, ["bash", "bench/desktop/run.sh", opts.build], os.path.join(opts.results,
                                                                          "desktop.txt"), 1800, env)
    if os.path.exists(figures):
        with open(figures) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    try:
                        step.values[parts[0]] = float(parts[1])
                    except ValueError:
                        pass
    if os.path.exists(bench_json):
        step.benches = load_gbench(bench_json)
    if "startup_runs" in step.values:
        step.notes["startup_first_ms"] = f"median of {runs(step.values['startup_runs'])}"
    if "idle_seconds" in step.values:
        step.notes["idle_cpu_pct"] = f"over {step.values['idle_seconds']:.0f} s"
    if "rest_from_s" in step.values:
        step.notes["rest_cpu_ms"] = f"from {step.values['rest_from_s']:.0f} s after start"
    if "rss_later_s" in step.values:
        step.notes["rss_later_mb"] = f"{step.values['rss_later_s']:.0f} s after start"
    if "pop_runs" in step.values:
        n = step.values["pop_runs"]
        step.notes["pop_cpu"] = f"medians of {runs(n)}"
        # Each round's first launch has a fresh data folder: it compiles the GL programs and
        # keeps them there; the later ones load them.
        step.notes["pop_anon1"] = "fresh data folder"


WEB_LINES = [
    (re.compile(r"^transfer size, gzip\s+([\d.]+) KB"), ["transfer_kb"]),
    (re.compile(r"^navigation to first drawn frame.*?median ([\d.]+) ms, max ([\d.]+) ms"),
     ["first_median_ms", "first_max_ms"]),
    (re.compile(r"^steady play, frame interval.*?median ([\d.]+) ms, p95 ([\d.]+) ms"),
     ["interval_median_ms", "interval_p95_ms"]),
    (re.compile(r"^steady play, game work per frame\s+median ([\d.]+) ms, p95 ([\d.]+) ms"),
     ["work_median_ms", "work_p95_ms"]),
]


# The text each of those lines starts with, as the script writes it.
WEB_ANCHORS = ["transfer size, gzip", "navigation to first drawn frame",
               "steady play, frame interval", "steady play, game work per frame"]


def step_web(step, opts):
    root = opts.web_root
    script = os.path.join(root, "bench", "web", "figures.mjs")
    web_dir = os.environ.get("BP_WEB_DIR") or os.path.join(root, "build", "web", "site")
    checks = [(script, "bench/web/figures.mjs"),
              (os.path.join(web_dir, "index.html"), "build/web (make web)"),
              (os.path.join(root, "web", "node_modules", "playwright-core"),
               "web/node_modules (make web)")]
    missing = [what for path, what in checks if not os.path.exists(path)]
    missing += [tool for tool in ("node", "chromium") if not shutil.which(tool)]
    if missing:
        step.status, step.why = "not built", "no " + ", ".join(missing)
        return
    env = ({"BP_BENCH_RUNS": "2", "BP_BENCH_PLAY_SECONDS": "4", "BP_LH_RUNS": "1"}
           if opts.quick else {})
    out = os.path.join(opts.results, "web.txt")
    run(step, ["node", script], out, 900, env)
    loads = None
    with open(out, errors="replace") as f:
        for line in f:
            m = re.search(r"first drawn frame \((\d+) loads\)", line)
            if m:
                loads = m.group(1)
            for pattern, keys in WEB_LINES:
                m = pattern.match(line)
                if m:
                    for k, v in zip(keys, m.groups()):
                        step.values[k] = float(v)
    if loads:
        step.notes["first_median_ms"] = f"median of {runs(int(loads), 'load')}"


def listed(exe):
    out = subprocess.run([exe, "--benchmark_list_tests=true"], capture_output=True, text=True,
                         timeout=60).stdout
    return {line.strip().split("/")[0] for line in out.splitlines() if line.strip()}


# How the table reads a step's figure: (key, value as the step gives it, step status,
# result). A missed click leaves the window probe's "nothing seen" (-1 s, no pixel): that
# must never read as met.
JUDGING = [
    ("pop_tappop", -1000.0, "ok", "failed"),
    ("pop_length", -1.0, "ok", "failed"),
    ("pop_redrawn", 0.0, "ok", "failed"),
    ("pop_distinct", 0.0, "ok", "failed"),
    ("pop_tappop", 4.2, "ok", "met"),
    ("pop_tappop", 40.0, "ok", "MISSED"),
    ("idle_cpu_pct", 0.0, "ok", "met"),  # a loop at rest uses nothing at all
    ("pop_cpu", None, "failed", "failed"),
    ("pop_cpu", None, "ok", "no figure"),
]


def check_judging():
    wrong = []
    for key, value, status, want in JUDGING:
        row = next(r for r in ROWS if r.key == key)
        step = Step("desktop", "", status=status, values={} if value is None else {key: value})
        got = cell_for(row, step)[1]
        if got != want:
            wrong.append(f"{key} = {value} ({status}) reads '{got}', not '{want}'")
    return wrong


def check(opts):
    """Every row still finds its figure: the benchmarks' names, the lines the bot prints and
    the figures the scripts write; sentinel values never read as met. Prints what is lost;
    exit status 1 then."""
    lost = check_judging()
    for step, exe in (("headless", "bp_bench"), ("desktop", "bp_desktop_bench")):
        path = os.path.join(opts.build, "bench", exe)
        if not os.access(path, os.X_OK):
            if step == "headless":
                lost.append(f"no {path}")
            continue
        names = listed(path)
        for r in ROWS:
            if r.step == step and isinstance(r.key, tuple) and r.key[0] not in names:
                lost.append(f"{exe} has no benchmark {r.key[0]} ({r.figure})")
    step = Step("bot", "")
    opts.bot_out = "check-bot.txt"
    opts.bot_args = ["--boards", "2", "--runs", "1", "--level2-boards", "1", "--level2-runs", "1"]
    step_bot(step, opts)
    for r in ROWS:
        if r.step == "bot" and step.lookup(r.key) is None:
            lost.append(f"bp_bot_bench printed no '{r.key[1]}' for {r.key[0]}")
    scripts = ""
    for name in ("startup.sh", "idle.sh", "pop-figures.sh"):
        with open(os.path.join(ROOT, "bench", "desktop", name)) as f:
            scripts += f.read()
    for r in ROWS:
        if r.step != "desktop" or isinstance(r.key, tuple):
            continue
        prefix = next((p for p in ["pop"] + [q for q, _ in PEERS] if r.key.startswith(p + "_")),
                      None)
        pop = prefix and re.search(rf'^row "[^"]*" {r.key[len(prefix) + 1:]} ', scripts, re.M)
        if not pop and not re.search(rf"^figure {r.key} ", scripts, re.M):
            lost.append(f"bench/desktop writes no figure {r.key} ({r.figure})")
    web = os.path.join(opts.web_root, "bench", "web", "figures.mjs")
    if os.path.exists(web):
        with open(web) as f:
            text = f.read()
        for anchor in WEB_ANCHORS:
            if anchor not in text:
                lost.append(f"bench/web/figures.mjs prints no '{anchor}' line")
    for line in lost:
        print(f"table check: {line}")
    print(f"table check: {len(ROWS)} rows, {len(lost)} lost")
    return 1 if lost else 0


STEPS = [
    ("headless", "headless benchmarks (bench/bp_bench)", step_headless),
    ("bot", "the bot's figures (bench/bp_bot_bench)", step_bot),
    ("desktop", "desktop figures under Xvfb (bench/desktop/run.sh)", step_desktop),
    ("web", "browser figures (bench/web/figures.mjs)", step_web),
]


# ---------------------------------------------------------------------------------------
# The table.


def impossible(row, step):
    """The step gave the row a value no measurement can give."""
    if step.status in ("not built", "skipped"):
        return False
    raw = step.lookup(row.key)
    return isinstance(raw, (int, float)) and not row.valid(raw * row.scale)


def cell_for(row, step):
    """(value text, result text, value in display unit or None)."""
    if step.status in ("not built", "skipped"):
        return "-", step.status, None
    raw = step.lookup(row.key)
    if isinstance(raw, dict) or raw is None:
        return "-", "failed" if step.status == "failed" else "no figure", None
    v = raw * row.scale
    text = f"{v:,.{row.digits}f}" + (f" {row.unit}" if row.unit else "")
    if impossible(row, step):
        return text, "failed", None
    if row.goal is None or row.goal.judge is None:
        return text, "", v
    return text, "met" if row.goal.judge(v) else "MISSED", v


def other_rows(step, section, known):
    """Benchmarks of a program that no row names: shown with their own label, unjudged."""
    extra = []
    for name, entry in step.benches.items():
        if name.split("/")[0] in known or "error" in entry:
            continue
        unit = entry.get("time_unit", "ns")
        goal = note(entry["label"]) if entry.get("label") else None
        extra.append(Row(section, name.split("/")[0], step.name, gb(name), unit=unit,
                         digits=3, scale=1 / SECONDS[unit], goal=goal))
    return extra


def errors_of(step):
    return [(n, e["error"]) for n, e in step.benches.items() if "error" in e]


def commit():
    try:
        head = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, check=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True).stdout.strip()
        return head + (" (with uncommitted changes)" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release", help="the build folder")
    parser.add_argument("--quick", action="store_true",
                        default=os.environ.get("BENCH_QUICK", "") not in ("", "0"),
                        help="fewer runs, for a fast look (also BENCH_QUICK=1)")
    parser.add_argument("--only", default="", help="steps to run: headless,bot,desktop,web")
    parser.add_argument("--web-root", default=ROOT,
                        help="the checkout whose browser build and figures script to measure")
    parser.add_argument("--check", action="store_true",
                        help="run nothing long: check that every row still finds its figure")
    opts = parser.parse_args()
    opts.build = os.path.abspath(os.path.join(ROOT, opts.build))
    opts.web_root = os.path.abspath(opts.web_root)
    opts.reps = 1 if opts.quick else 5
    opts.results = os.path.join(opts.build, "bench-results")
    opts.bot_args, opts.bot_out = [], "bot.txt"
    os.makedirs(opts.results, exist_ok=True)
    if opts.check:
        return check(opts)
    only = {s for s in opts.only.split(",") if s}
    unknown = only - {name for name, _, _ in STEPS}
    if unknown:
        parser.error(f"unknown steps: {', '.join(sorted(unknown))}")

    load = os.getloadavg()[0]
    steps = {}
    for name, title, fn in STEPS:
        step = Step(name, title)
        steps[name] = step
        if only and name not in only:
            continue
        log(f"{title} ...")
        fn(step, opts)
        log(f"  {step.status}{': ' + step.why if step.why else ''} ({step.seconds:.0f} s)")

    table = [r for r in ROWS if steps[r.step].status != "skipped"]
    for name, section in (("headless", "headless: other benchmarks"),
                          ("desktop", "desktop: other benchmarks")):
        known = {r.key[0] for r in ROWS if r.step == name and isinstance(r.key, tuple)}
        table += other_rows(steps[name], section, known)

    lines, record = [], []
    for r in table:
        step = steps[r.step]
        value, result, v = cell_for(r, step)
        figure = r.figure
        if step.notes.get(r.key):
            figure += f" ({step.notes[r.key]})"
        goal = r.goal.text if r.goal else ""
        source = r.goal.source if r.goal else ""
        lines.append((r.section, figure, value, goal, source, result))
        record.append({"section": r.section, "figure": figure, "value": v, "unit": r.unit,
                       "goal": goal, "from": source, "result": result})

    mode = "quick look (BENCH_QUICK=1)" if opts.quick else f"medians of {opts.reps} repetitions"
    print(f"blockpop benchmarks: commit {commit()}, {os.path.relpath(opts.build, ROOT)}, "
          f"{mode}; load average {load:.1f} on {os.cpu_count()} cores at the start")
    head = ("figure", "value", "goal", "from", "result")
    widths = [max([len(head[i])] + [len(l[i + 1]) for l in lines]) for i in range(5)]
    fmt = "  ".join(f"{{:<{w}}}" if i != 1 else f"{{:>{w}}}" for i, w in enumerate(widths))
    print(fmt.format(*head).rstrip())
    print("  ".join("-" * w for w in widths))
    section = None
    for l in lines:
        if l[0] != section:
            section = l[0]
            print(f"[{section}]")
        print(fmt.format(*l[1:]).rstrip())

    results = [l[5] for l in lines]
    summary = f"goals: {results.count('met')} met, {results.count('MISSED')} missed"
    bad = sum(1 for r in table if impossible(r, steps[r.step]))
    if bad:
        summary += f"; {bad} figures failed (no measurement gives such a value)"
    for s in steps.values():
        if s.status in ("not built", "failed"):
            summary += f"; {s.name}: {s.status} ({s.why})"
    print(summary)
    print("from: the issue that set the goal; blank: the goal its benchmark was written with")
    for s in steps.values():
        for name, err in errors_of(s):
            print(f"{s.name}: {name}: {err}")

    with open(os.path.join(opts.results, "table.json"), "w") as f:
        json.dump({"commit": commit(), "quick": opts.quick, "load": load, "rows": record}, f,
                  indent=1)
    failed = bad or any(s.status == "failed" for s in steps.values())
    return 1 if failed or any(errors_of(s) for s in steps.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
