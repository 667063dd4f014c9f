// Playing the browser build as a player would: clicks and taps where the hook says the
// controls and cells are drawn.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  boardReady, centre, click, control, groupCell, launch, onTitle, openGame, playToTitle, popupShown,
  rects, screenshotPath, serve, state, titleToPlay, until,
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

const settled = (s) => s.play && !s.play.onProcessing && s.play.userInputEnabled &&
  s.play.board.join("").replaceAll(".", "").length > 0 && (!s.popup || s.popup.state === "idle");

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
  test("Play on the title starts Classic: clicks select and pop groups and the score rises",
       async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=11" });
    try {
      let s = await titleToPlay(page, "Classic");
      assert.equal(s.labels["Mode Caption"].text, "TARGET");
      assert.equal(s.play.currentStage, 1);
      assert.equal(s.play.score, 0);
      const click = (x, y) => page.mouse.click(x, y);
      const first = await popOneGroup(page, click);
      assert.ok(first > 0);
      const second = await popOneGroup(page, click);
      assert.ok(second > first);
      s = await state(page);
      assert.equal(s.labels.scoreText.text, String(second));
      await page.screenshot({ path: screenshotPath("play.png") });
    } finally {
      await context.close();
    }
  });

  test("a frame painted only where it changed shows what a whole repaint shows", async () => {
    // With the hint's pulse switched off, as a player may: its wait would keep the loop
    // stepping for 12 s after the last tap.
    const init = () => {
      const prefs = JSON.parse(localStorage.getItem("blockpop/prefs.json") || "{}");
      if (!("Pref_HintPulse" in prefs)) {
        localStorage.setItem("blockpop/prefs.json", JSON.stringify({ ...prefs, Pref_HintPulse: 0 }));
      }
    };
    const { context, page } = await openGame(browser, server.url, { query: "seed=13", init });
    try {
      await titleToPlay(page, "Classic");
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

  // One Stage hides the mode's group: the score takes its place.
  for (const [mode, caption, shown] of [
    ["Timed", "TIME", true], ["Move", "MOVES", true], ["OneStage", "TARGET", false],
  ]) {
    test(`the mode picker's ${mode} and Play start ${mode}, and a pop counts there`, async () => {
      const { context, page } = await openGame(browser, server.url, { query: "seed=5" });
      try {
        const s = await titleToPlay(page, mode);
        assert.deepEqual(s.labels["Mode Caption"], { text: caption, visible: shown });
        const score = await popOneGroup(page, (x, y) => page.mouse.click(x, y));
        assert.ok(score > 0);
        const after = (await state(page)).play;
        if (mode === "Move") assert.equal(after.remainMoves, 39);
        if (mode === "Timed") assert.ok(after.timedGameStarted && after.remainTime <= 60);
      } finally {
        await context.close();
      }
    });
  }

  test("the pause popup opens from its button and from Escape, and closes again", async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=3" });
    try {
      await titleToPlay(page, "Classic");
      await click(page, await control(page, "PauseButton"), "the pause button");
      await until(page, (t) => popupShown(t, "pausePop"), "the pause popup");
      // Its own button closes it, once it has grown in.
      const resume = await control(page, "ResumeButton");
      await page.screenshot({ path: screenshotPath("pause.png") });
      assert.deepEqual(await page.evaluate(() => window.blockpop.missingGlyphs()), []);
      await click(page, resume, "Resume");
      let s = await until(page, (t) => !t.popup || t.popup.state === "idle", "the popup closed");
      assert.equal(s.popup.current, null);
      assert.equal(s.scene, 1);

      await page.keyboard.press("Escape");
      await until(page, (t) => popupShown(t, "pausePop"), "Escape's pause popup");
      await page.keyboard.press("Escape");
      s = await until(page, (t) => !t.popup || t.popup.state === "idle", "Escape closing it");
      assert.equal(s.scene, 1);
      // Taps reach the board again.
      assert.ok(await popOneGroup(page, (x, y) => page.mouse.click(x, y)) > 0);
    } finally {
      await context.close();
    }
  });

  test("taps on a touch screen select and pop a group", async () => {
    const { context, page } = await openGame(browser, server.url, {
      query: "seed=9", hasTouch: true, deviceScaleFactor: 3, viewport: { width: 390, height: 844 },
    });
    try {
      // The title's mode picker and Play by taps too.
      await titleToPlay(page, "Move", { tap: true });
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

  // The ads service's banner, by its house ad's title: null before it exists, then whether it
  // is on screen. With the player's consent the ads start, and the banner loads hidden; each
  // start of the play scene shows it and leaving the play scene hides it.
  const banner = (s) => (s.labels.BannerTitle ? s.labels.BannerTitle.visible : null);
  const consented = () => localStorage.setItem("blockpop/consent.txt", "accepted\n");

  test("with consent the banner loads while the title rests and shows in play only", async () => {
    const { context, page } = await openGame(browser, server.url, {
      query: "seed=12", init: consented, newPlayer: true,
    });
    try {
      await until(page, (t) => onTitle(t) && banner(t) === false, "the banner loaded on the title");
      await titleToPlay(page, "Timed");
      await until(page, (t) => banner(t) === true, "the banner in play");
      await page.screenshot({ path: screenshotPath("play-banner.png") });
      await playToTitle(page);
      await until(page, (t) => t.scene === 0 && banner(t) === false, "the banner hidden on the title");
    } finally {
      await context.close();
    }
  });

  test("?mode= starts in play at once; the banner, not ready then, shows from the next start of play",
       async () => {
    const { context, page } = await openGame(browser, server.url, {
      query: "seed=12&mode=move", init: consented, newPlayer: true,
    });
    try {
      let s = await until(page, (t) => t.scene === 1 && boardReady(t), "a Moves board");
      assert.equal(s.gameMode, "Move");
      assert.equal(s.title, null);
      // The play scene asked for the banner before the ads had started: it loads hidden and
      // stays so for this visit.
      await until(page, (t) => banner(t) === false, "the banner loaded");
      await page.waitForTimeout(1000);
      assert.equal(banner(await state(page)), false);
      await playToTitle(page);
      s = await titleToPlay(page, "Move");
      await until(page, (t) => banner(t) === true, "the banner at the next start of play");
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
      await titleToPlay(page, "Classic");
      const audio = () => page.evaluate(() => Object.values((window.AL && window.AL.contexts) || {})
        .filter(Boolean).map((c) => c.audioCtx.state));
      await until(page, settled, "a settled board");
      // Browsers hold sound back until a gesture; the browser may already trust this origin
      // from an earlier test's clicks, so the held-back state is made here.
      await page.evaluate(() => Promise.all(Object.values(window.AL.contexts).filter(Boolean)
        .map((c) => c.audioCtx.suspend())));
      assert.deepEqual(await audio(), ["suspended"]);
      await page.mouse.click(...centre(await control(page, "PauseButton")));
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
