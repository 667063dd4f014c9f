// Two tabs of the page at once share one storage: neither writes back a stale copy over what
// the other stored, and a hidden tab's game runs no time.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  centre, click, control, groupCell, launch, openGame, playToTitle, rects, serve, state,
  titleToPlay, until,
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

const ready = (s) => s.play && !s.play.onProcessing && s.play.userInputEnabled &&
  (!s.popup || s.popup.state === "idle") && !s.play.finished;

// A pop of some group, by two clicks on one of its cells; the score once it has landed.
async function popOnce(page) {
  const s = await until(page, ready, "a board ready for a tap", 30000);
  const was = s.play.score;
  const [x, y] = groupCell(s.play.board);
  const cell = (await rects(page)).cells.find((c) => c.cell[0] === x && c.cell[1] === y);
  await page.mouse.click(...centre(cell));
  await until(page, (t) => t.play.selected.length >= 2, "a selected group");
  await page.mouse.click(...centre(cell));
  const t = await until(page, (u) => ready(u) && u.play.score > was && u.play.increaseScore === 0,
                        "the pop's points landed");
  return t.play.score;
}

// The page as the browser hides it (another tab in front, the window minimised) or shows it.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible",
                                                       configurable: true });
  Object.defineProperty(document, "hidden", { value: h, configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

const stored = (page) => page.evaluate(() =>
  JSON.parse(localStorage.getItem("blockpop/secure.json") || "{}"));

describe("two tabs of the page", () => {
  test("a tab going to the background keeps the best score the other tab stored", async () => {
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    try {
      const { page: b } = await openGame(browser, server.url, { context, query: "seed=5" });
      const { page: a } = await openGame(browser, server.url, { context, query: "seed=9" });
      // The tab in front is the one the browser gives frames to; the one behind is told it is
      // hidden (headless, the browser does not tell it).
      const front = async (shown, behind) => {
        await shown.bringToFront();
        await setHidden(shown, false);
        await setHidden(behind, true);
      };
      // Tab B in front plays Classic.
      await front(b, a);
      await titleToPlay(b, "Classic");
      await popOnce(b);
      // Tab A in front: B goes to the background and saves its run; A plays a Moves game and
      // leaves it, which stores its score as the best.
      await front(a, b);
      await titleToPlay(a, "Move");
      const best = await popOnce(a);
      await playToTitle(a);
      assert.equal((await stored(a)).bestScore_moves?.value, best);

      // Tab B, which never saw that score, plays on and goes to the background again.
      await front(b, a);
      const before = (await stored(b)).ClassicGameData_score?.value;
      await popOnce(b);
      await front(a, b);
      await b.waitForFunction((v) => (JSON.parse(localStorage.getItem("blockpop/secure.json") ||
        "{}").ClassicGameData_score || {}).value !== v, before);
      const after = await stored(b);
      assert.equal(after.bestScore_moves?.value, best, "tab A's best score is still stored");
      assert.equal(after.classic_lastStage?.value, 1);
      assert.equal((await state(b)).prefs.protected.bestScore_moves, best, "and tab B holds it");

      // Tab A in front saves again (a new game's settings), and B's saved run stays.
      await click(a, (await rects(a)).controls.soundToggle, "the sound switch");
      await titleToPlay(a, "Move");
      await front(b, a);
      const last = await stored(a);
      assert.equal(last.ClassicGameData_score?.value, after.ClassicGameData_score.value,
                   "tab B's saved run is still stored");
      assert.equal(last.bestScore_moves?.value, best);
    } finally {
      await context.close();
    }
  });

  test("a hidden tab's Timed clock stands still and goes on when it is shown", async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=3" });
    try {
      await titleToPlay(page, "Timed");
      let s = await until(page, (t) => t.play.timedGameStarted && t.play.remainTime < 60,
                          "the countdown running", 30000);
      await setHidden(page, true);
      const hidden = (await state(page)).play.remainTime;
      await page.waitForTimeout(3000);
      s = await state(page);
      assert.equal(s.play.remainTime, hidden, "no game time while hidden");
      await setHidden(page, false);
      s = await until(page, (t) => t.play.remainTime < hidden, "the countdown going on");
      assert.ok(s.play.remainTime >= hidden - 2, "the time away was not taken from the clock");
    } finally {
      await context.close();
    }
  });
});
