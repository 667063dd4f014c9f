#!/usr/bin/python3
"""The waits a player sits through, with and without a tap at their start (skip by tap).

usage: waits.py [DRIVER]

Measured through the headless driver with its fixed clock (1/60 s a frame), so every figure
is exact and repeats: seconds of game frames from the start of a wait to its end.

  play            title Play -> the first Classic board's blocks are there to tap
  next stage      a Classic board ends with its target reached -> the next board's blocks
  next stage, whole board popped   the same after a pop that empties the board
  retry offer     a Classic board ends below its target -> the retry offer's dialog
  game over       a One Stage board ends -> the game-over popup
  game over, timed / moves   the countdown reaches 0 / the last move is made -> the popup

Each wait is measured twice from the same start: untouched, and with one tap on the board in
the first frame after it starts that has the play scene. Prints one line per wait; exits 1 when a wait with a tap is not
shorter, or when its end state differs from the untouched one (score, stage, board).
"""
import json
import subprocess
import sys

DRIVER = sys.argv[1] if len(sys.argv) > 1 else "build/release/blockpop-driver"
FRAME = 1 / 60
LIMIT = 60 * 90


class Driver:
    def __init__(self, seed=5):
        self.p = subprocess.Popen([DRIVER, "--seed", str(seed)], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)

    def __call__(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        reply = json.loads(self.p.stdout.readline())
        if not reply.get("ok"):
            raise RuntimeError(f"{line}: {reply.get('error')}")
        return reply

    def state(self):
        return self("state")["state"]

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def board_there(s):
    p = s.get("play")
    return bool(p) and not p["finished"] and not p["gameOver"] and \
        any(c != "." for row in p["board"] for c in row)


def popup_up(s):
    return (s.get("popup") or {}).get("current") == "gameOverPop"


def dialog_up(s):
    return s.get("dialog") is not None


SINGLES = ["0101010101", "1010101010"] * 5


def with_group(n, colour="2"):
    """Singletons in two colours with a group of `n` blocks of `colour` along the top, so that
    its pop leaves singletons only (nothing falls)."""
    rows = [list(r) for r in SINGLES]
    for i in range(n):
        rows[i // 10][i % 10] = colour
    return "/".join("".join(r) for r in rows)


def play_to_board(d, mode="classic"):
    d(f"mode {mode}")
    d("load 1")
    for _ in range(LIMIT):
        d("frames 1")
        if board_there(d.state()):
            break
    d("frames 120")  # the rows land


def measure(setup, start, done, tap):
    """Frames from the step `start` to the first state where `done` holds."""
    d = Driver()
    try:
        setup(d)
        start(d)
        s = d.state()
        for n in range(1, LIMIT):
            # The tap goes in as soon as there is a board to tap on (the play scene).
            if tap and s.get("scene") == 1:
                d("tap 4 4")
                tap = False
            d("frames 1")
            s = d.state()
            if done(s):
                p = s.get("play") or {}
                return n * FRAME, (p.get("score"), p.get("currentStage"), p.get("board"),
                                   s.get("timeScale"))
        raise RuntimeError("the wait never ended")
    finally:
        d.close()


def title_setup(d):
    d("frames 60")


def title_start(d):
    d("press OnPlayButton")


def board_end(board, mode="classic"):
    def setup(d):
        play_to_board(d, mode)
        d(f"board {board}")
        d("frames 2")

    def start(d):
        d("tap 0 9")
        d("frames 1")
        d("tap 0 9")
        # From the frame the board is over.
        for _ in range(LIMIT):
            d("frames 1")
            if d.state()["play"]["finished"]:
                return
    return setup, start


def timed_setup(d):
    play_to_board(d, "timed")


def timed_start(d):
    for _ in range(LIMIT):
        d("frames 1")
        if d.state()["play"]["finished"]:
            return


def moves_setup(d):
    play_to_board(d, "move")
    d("prefs set plain Pref_HintPulse 0")


def moves_start(d):
    # Pop pairs until the last move has been made.
    for _ in range(LIMIT):
        s = d.state()["play"]
        if s["remainMoves"] == 0 or s["finished"]:
            break
        if s["userInputEnabled"]:
            d(f"board {with_group(2)}")
            d("tap 0 9")
            d("frames 1")
            d("tap 0 9")
        d("frames 1")
    for _ in range(LIMIT):
        if d.state()["play"]["gameOver"]:
            return
        d("frames 1")


def main():
    stage_clear = board_end(with_group(20))
    whole = board_end("/".join(["3333333333"] * 10))
    failed = board_end(with_group(2))
    one = board_end(with_group(20), "onestage")
    cases = [
        ("play", title_setup, title_start, board_there),
        ("next stage", *stage_clear, board_there),
        ("next stage, whole board popped", *whole, board_there),
        ("retry offer", *failed, dialog_up),
        ("game over, one stage", *one, popup_up),
        ("game over, timed", timed_setup, timed_start, popup_up),
        ("game over, moves", moves_setup, moves_start, popup_up),
    ]
    bad = 0
    for name, setup, start, done in cases:
        slow, end_slow = measure(setup, start, done, False)
        fast, end_fast = measure(setup, start, done, True)
        same = end_slow[:3] == end_fast[:3]
        ok = same and fast < slow and end_fast[3] == 1
        bad += not ok
        print(f"{name:<32} {slow:6.2f} s untouched, {fast:5.2f} s with a tap"
              f"{'' if same else ', ends differently'}"
              f"{'' if end_fast[3] == 1 else ', time scale left at ' + str(end_fast[3])}"
              f"{'' if ok else '  FAILED'}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
