// Playing the browser build as a player would: clicks and taps where the hook says the
// controls and cells are drawn.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  launch, openGame, rects, screenshotPath, serve, state, until,
} from "./harness.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A cell of a group of two or more on `board` (rows top first), as [x, y].
function groupCell(board) {
  for (let r = 0; r < 10; ++r) {
    for (let x = 0; x < 10; ++x) {
      const c = board[r][x];
      if (c === ".") continue;
      if ((x < 9 && board[r][x + 1] === c) || (r < 9 && board[r + 1][x] === c)) return [x, 9 - r];
    }
  }
  return null;
}

const settled = (s) => s.play && !s.play.onProcessing && s.play.userInputEnabled &&
  s.play.board.join("").replaceAll(".", "").length > 0 && (!s.popup || s.popup.state === "idle");

const centre = (r) => [r.x + r.width / 2, r.y + r.height / 2];

async function cellCentre(page, x, y) {
  const cell = (await rects(page)).cells.find((c) => c.cell[0] === x && c.cell[1] === y);
  assert.ok(cell, `cell ${x},${y} has a rectangle`);
  return centre(cell);
}

// Selects then pops one group with `press(x, y)` in page pixels; returns the score after.
async function popOneGroup(page, press) {
  const s = await until(page, settled, "a settled board");
  const cell = groupCell(s.play.board);
  assert.ok(cell, "the board has a group to pop");
  const [px, py] = await cellCentre(page, ...cell);
  await press(px, py);
  const picked = await until(page, (t) => t.play.selected.length >= 2, "a selected group");
  assert.ok(picked.play.selected.some(([x, y]) => x === cell[0] && y === cell[1]));
  const before = picked.play.score;
  await press(px, py);
  const popped = await until(page, (t) => t.play.score > before && t.play.increaseScore === 0 &&
                             settled(t), "the pop's points");
  assert.equal(popped.play.selected.length, 0);
  return popped.play.score;
}

describe("the game in a browser", () => {
  test("picks a mode and plays it: clicks select and pop groups and the score rises", async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=11" });
    try {
      let s = await state(page);
      if (s.scene === 0 && s.title) {
        // The title scene: the mode picker and Play, clicked where they are drawn.
        const r = await rects(page);
        const picker = Object.values(r.controls).find((c) => c.handler === "OnModeButtonClicked");
        if (picker) await page.mouse.click(...centre(picker));
        const play = Object.values(r.controls).find((c) => c.handler === "OnPlayButton");
        assert.ok(play, "the title scene has a Play button");
        await page.mouse.click(...centre(play));
        s = await until(page, (t) => t.scene === 1, "the play scene");
      }
      assert.equal(s.scene, 1);
      const click = (x, y) => page.mouse.click(x, y);
      const first = await popOneGroup(page, click);
      assert.ok(first > 0);
      const second = await popOneGroup(page, click);
      assert.ok(second > first);
      const labels = (await state(page)).labels;
      assert.equal(labels.scoreText.text, String(second));
      await page.screenshot({ path: screenshotPath("play.png") });
    } finally {
      await context.close();
    }
  });

  test("a frame painted only where it changed shows what a whole repaint shows", async () => {
    // With the hint's pulse switched off, as a player may: its wait would keep the loop
    // stepping for 12 s after the last tap.
    const init = () => {
      if (!localStorage.getItem("blockpop/prefs.json")) {
        localStorage.setItem("blockpop/prefs.json", JSON.stringify({ Pref_HintPulse: 0 }));
      }
    };
    const { context, page } = await openGame(browser, server.url, { query: "seed=13", init });
    try {
      await popOneGroup(page, (x, y) => page.mouse.click(x, y));
      await popOneGroup(page, (x, y) => page.mouse.click(x, y));
      // Still: the loop rests and draws nothing more.
      const resting = async () => {
        const a = await page.evaluate(() => window.blockpop.frames().frames);
        await page.waitForTimeout(400);
        return a === await page.evaluate(() => window.blockpop.frames().frames);
      };
      const end = Date.now() + 10000;
      while (!(await resting())) assert.ok(Date.now() < end, "the game comes to rest");
      const canvas = page.locator("#canvas");
      const partial = await canvas.screenshot();
      // A resize event repaints the whole canvas.
      const drawn = await page.evaluate(() => window.blockpop.frames().frames);
      await page.evaluate(() => window.dispatchEvent(new Event("resize")));
      await page.waitForFunction((n) => window.blockpop.frames().frames > n, drawn);
      await page.waitForTimeout(100);
      const whole = await canvas.screenshot();
      assert.ok(partial.equals(whole), "the partly repainted picture equals the whole repaint");
    } finally {
      await context.close();
    }
  });

  for (const [mode, gameMode, caption] of [
    ["timed", "Timed", "TIME"], ["move", "Move", "MOVES"], ["onestage", "OneStage", "TARGET"],
  ]) {
    test(`starts in ${gameMode} and a pop counts there`, async () => {
      const { context, page } = await openGame(browser, server.url, { query: `seed=5&mode=${mode}` });
      try {
        const s = await until(page, settled, "a settled board");
        assert.equal(s.gameMode, gameMode);
        assert.equal(s.labels["Mode Caption"].text, caption);
        const score = await popOneGroup(page, (x, y) => page.mouse.click(x, y));
        assert.ok(score > 0);
        if (mode === "move") {
          assert.equal((await state(page)).play.remainMoves, 39);
        }
      } finally {
        await context.close();
      }
    });
  }

  test("the pause popup opens from its button and from Escape, and closes again", async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=3" });
    try {
      await until(page, settled, "a settled board");
      const pause = (await rects(page)).controls.PauseButton;
      assert.ok(pause, "the pause button is drawn");
      await page.mouse.click(...centre(pause));
      let s = await until(page, (t) => t.popup && t.popup.current === "pausePop" &&
                          t.popup.state === "shown", "the pause popup");
      await page.screenshot({ path: screenshotPath("pause.png") });
      assert.deepEqual(await page.evaluate(() => window.blockpop.missingGlyphs()), []);
      // Its own button closes it.
      const controls = (await rects(page)).controls;
      const resume = Object.values(controls).find((c) => c.handler === "OnPauseButton" &&
                                                   c !== controls.PauseButton);
      const close = resume || controls.PauseButton;
      await page.mouse.click(...centre(close));
      s = await until(page, (t) => !t.popup || t.popup.state === "idle", "the popup closed");
      assert.equal(s.popup.current, null);

      await page.keyboard.press("Escape");
      await until(page, (t) => t.popup && t.popup.current === "pausePop", "Escape's pause popup");
    } finally {
      await context.close();
    }
  });

  test("taps on a touch screen select and pop a group", async () => {
    const { context, page } = await openGame(browser, server.url, {
      query: "seed=9", hasTouch: true, deviceScaleFactor: 3, viewport: { width: 390, height: 844 },
    });
    try {
      const score = await popOneGroup(page, (x, y) => page.touchscreen.tap(x, y));
      assert.ok(score > 0);
      // The touch was taken by the game: no emulated mouse click popped a second time.
      const s = await state(page);
      assert.equal(s.labels.scoreText.text, String(score));
      await page.screenshot({ path: screenshotPath("play-touch.png") });
    } finally {
      await context.close();
    }
  });

  test("a long stop (a frozen or hidden tab) is one capped frame: nothing skipped or doubled", async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=4&mode=timed&verbose" });
    try {
      const s0 = await until(page, settled, "a settled board");
      // The clock starts with the first pop.
      await popOneGroup(page, (x, y) => page.mouse.click(x, y));
      const before = await until(page, (t) => t.play.timedGameStarted, "the clock running");
      // The page's thread held for 2.5 s, as a hidden tab's animation frames are: the game's
      // next frame comes 2.5 s after its last one.
      await page.evaluate(() => {
        const end = performance.now() + 2500;
        while (performance.now() < end) { /* the tab is away */ }
      });
      await page.waitForTimeout(300);
      const wall = 2.8;
      const after = await state(page);
      const gameTime = after.unscaledTime - before.unscaledTime;
      // 2.5 s away count as one capped step (1/3 s); the rest is ordinary frames.
      assert.ok(gameTime < wall - 1.5, `game time ${gameTime} s over ${wall} s of wall time`);
      assert.ok(gameTime > 1 / 3, `game time ${gameTime} s`);
      const spent = before.play.remainTime - after.play.remainTime;
      // The clock counts whole seconds: it lost at most the one it was in, not the 2.5 s.
      assert.ok(spent <= Math.ceil(gameTime), `clock spent ${spent} s in ${gameTime} s`);
      assert.ok(s0.play.remainTime >= after.play.remainTime);
    } finally {
      await context.close();
    }
  });

  test("sound starts with the first gesture and rests while the tab is hidden", async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=2&verbose" });
    try {
      const audio = () => page.evaluate(() => Object.values((window.AL && window.AL.contexts) || {})
        .filter(Boolean).map((c) => c.audioCtx.state));
      await until(page, settled, "a settled board");
      // Browsers hold sound back until a gesture; the browser may already trust this origin
      // from an earlier test's clicks, so the held-back state is made here.
      await page.evaluate(() => Promise.all(Object.values(window.AL.contexts).filter(Boolean)
        .map((c) => c.audioCtx.suspend())));
      assert.deepEqual(await audio(), ["suspended"]);
      const pause = (await rects(page)).controls.PauseButton;
      await page.mouse.click(...centre(pause));
      await page.waitForFunction(() => Object.values(window.AL.contexts).filter(Boolean)
        .every((c) => c.audioCtx.state === "running"));
      await page.evaluate(() => {
        Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
        Object.defineProperty(document, "hidden", { value: true, configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      });
      await page.waitForFunction(() => Object.values(window.AL.contexts).filter(Boolean)
        .every((c) => c.audioCtx.state === "suspended"));
      await page.evaluate(() => {
        Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
        Object.defineProperty(document, "hidden", { value: false, configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      });
      await page.waitForFunction(() => Object.values(window.AL.contexts).filter(Boolean)
        .every((c) => c.audioCtx.state === "running"));
      const lines = page.lines.map((l) => l.text);
      assert.ok(lines.includes("web: the page went to the background"));
      assert.ok(lines.includes("web: the page is back"));
    } finally {
      await context.close();
    }
  });
});
