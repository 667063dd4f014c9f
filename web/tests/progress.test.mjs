// What a player keeps in the browser: a finished game's best score, and a Classic run left in
// the middle of a pop.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  centre, click, control, groupCell, launch, openGame, popupShown, rects, screenshotPath, serve,
  state, titleStarted, titleToPlay, until, waitStarted,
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

async function clickCell(page, [x, y]) {
  const cell = (await rects(page)).cells.find((c) => c.cell[0] === x && c.cell[1] === y);
  await page.mouse.click(...centre(cell));
}

// Selects a group; returns its cell and size.
async function select(page) {
  const s = await until(page, ready, "a board ready for a tap", 30000);
  const cell = groupCell(s.play.board);
  assert.ok(cell, "a group to pop");
  await clickCell(page, cell);
  const t = await until(page, (u) => u.play.selected.length >= 2, "a selected group");
  return { cell, size: t.play.selected.length, score: t.play.score + t.play.increaseScore };
}

describe("progress in a browser", () => {
  test("a finished game stores its best score; the title, the next game and a reload show it",
       async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=17" });
    try {
      let s = await titleToPlay(page, "Move");
      assert.equal(s.play.bestScore, 0);
      for (let pops = 0; pops < 40; ++pops) {
        const picked = await select(page);
        await clickCell(page, picked.cell);
        await until(page, (t) => t.play.remainMoves === 39 - pops, `pop ${pops + 1}`);
      }
      s = await until(page, (t) => t.play.gameOver && popupShown(t, "gameOverPop"),
                      "the game-over popup", 30000);
      const best = s.play.score;
      assert.ok(best > 0);
      assert.equal(s.prefs.protected.bestScore_moves, best);
      await control(page, "MainMenuButton");
      await page.screenshot({ path: screenshotPath("game-over.png") });
      assert.deepEqual(await page.evaluate(() => window.blockpop.missingGlyphs()), []);

      // Main Menu leads to the title, whose statistics show the game.
      await click(page, await control(page, "MainMenuButton"), "Main Menu");
      await titleStarted(page);
      await click(page, await control(page, "StatisticsButton"), "the statistics button");
      s = await until(page, (t) => popupShown(t, "statisticsPop"), "the statistics");
      assert.equal(s.labels.MoveGames.text, "1");
      assert.equal(s.labels.MoveBest.text, String(best));
      await control(page, "CloseButton");
      await page.screenshot({ path: screenshotPath("title-statistics.png") });
      await click(page, await control(page, "CloseButton"), "Close");

      // The next Moves game shows it as the best, and so does one after a reload.
      s = await titleToPlay(page, "Move");
      assert.equal(s.play.bestScore, best);
      assert.equal(s.labels.bestText.text, String(best));
      await page.reload();
      await waitStarted(page);
      s = await titleToPlay(page, "Move");
      assert.equal(s.play.bestScore, best);
      assert.equal(s.labels.bestText.text, String(best));
      assert.equal(s.stats.Move.best, best);
    } finally {
      await context.close();
    }
  });

  test("a reload in the middle of a pop keeps the run with the pop's points, and Play continues it",
       async () => {
    // What the store holds as each page load begins, before the game reads it.
    const init = () => {
      window.storedAtLoad = JSON.parse(localStorage.getItem("blockpop/secure.json") || "{}");
    };
    const { context, page } = await openGame(browser, server.url, { query: "seed=19", init });
    try {
      await titleToPlay(page, "Classic");
      const picked = await select(page);
      await clickCell(page, picked.cell);
      await until(page, (t) => t.play.onProcessing || !t.play.userInputEnabled, "the pop under way");
      // The page goes away mid-pop (pagehide): the run is saved with every point of the pop.
      await page.reload();
      await waitStarted(page);
      const stored = await page.evaluate(() => window.storedAtLoad);
      const saved = Object.fromEntries(Object.entries(stored).map(([k, v]) => [k, v.value]));
      assert.ok("ClassicGameData" in saved, JSON.stringify(saved));
      assert.equal(saved.ClassicGameData_stage, 1);
      assert.equal(saved.ClassicGameData_score, picked.score + 5 * picked.size * picked.size);
      // Every value passed its check when the reloaded game read the store.
      assert.deepEqual(page.lines.filter((l) => l.type === "error").map((l) => l.text), []);
      // The reloaded page is on the title, whose Play offers to continue the run: Yes.
      const s = await titleToPlay(page, "Classic", { continueRun: true });
      assert.equal(s.play.score, saved.ClassicGameData_score);
      assert.equal(s.play.currentStage, 1);
    } finally {
      await context.close();
    }
  });
});
