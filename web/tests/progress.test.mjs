// What a player keeps in the browser: a finished game's best score, and a Classic run left in
// the middle of a pop.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch, openGame, rects, screenshotPath, serve, state, until, waitStarted } from "./harness.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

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

const ready = (s) => s.play && !s.play.onProcessing && s.play.userInputEnabled &&
  (!s.popup || s.popup.state === "idle") && !s.play.finished;
const centre = (r) => [r.x + r.width / 2, r.y + r.height / 2];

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

// From the title scene, when there is one, into the play scene in `mode` by clicks.
async function throughTitle(page) {
  const s = await state(page);
  if (!(s.scene === 0 && s.title)) return false;
  const play = Object.values((await rects(page)).controls).find((c) => c.handler === "OnPlayButton");
  await page.mouse.click(...centre(play));
  await until(page, (t) => t.scene === 1, "the play scene");
  return true;
}

describe("progress in a browser", () => {
  test("a finished game stores its best score, and a reload shows it", async () => {
    const { context, page } = await openGame(browser, server.url, { query: "seed=17&mode=move" });
    try {
      await throughTitle(page);
      let s = await state(page);
      assert.equal(s.gameMode, "Move");
      for (let pops = 0; pops < 40; ++pops) {
        const picked = await select(page);
        await clickCell(page, picked.cell);
        await until(page, (t) => t.play.remainMoves === 39 - pops, `pop ${pops + 1}`);
      }
      s = await until(page, (t) => t.play.gameOver && t.popup && t.popup.current === "gameOverPop" &&
                      t.popup.state === "shown", "the game-over popup", 30000);
      const best = s.play.score;
      assert.ok(best > 0);
      assert.equal(s.prefs.protected.bestScore_moves, best);
      await page.screenshot({ path: screenshotPath("game-over.png") });
      assert.deepEqual(await page.evaluate(() => window.blockpop.missingGlyphs()), []);

      await page.reload();
      await waitStarted(page);
      await throughTitle(page);
      s = await until(page, (t) => t.play && t.labels.bestText, "the play scene again");
      assert.equal(s.play.bestScore, best);
      assert.equal(s.labels.bestText.text, String(best));
    } finally {
      await context.close();
    }
  });

  test("a reload in the middle of a pop keeps the run with the pop's points", async () => {
    // What the store holds as each page load begins, before the game reads it.
    const init = () => {
      window.storedAtLoad = JSON.parse(localStorage.getItem("blockpop/secure.json") || "{}");
    };
    const { context, page } = await openGame(browser, server.url, {
      query: "seed=19&mode=classic", init,
    });
    try {
      await throughTitle(page);
      const picked = await select(page);
      await clickCell(page, picked.cell);
      await until(page, (t) => t.play.onProcessing || !t.play.userInputEnabled, "the pop under way");
      // The page goes away mid-pop (pagehide): the run is saved with every point of the pop.
      await page.reload();
      await waitStarted(page);
      const s = await state(page);
      const stored = await page.evaluate(() => window.storedAtLoad);
      const saved = Object.fromEntries(Object.entries(stored).map(([k, v]) => [k, v.value]));
      assert.ok("ClassicGameData" in saved, JSON.stringify(saved));
      assert.equal(saved.ClassicGameData_stage, 1);
      assert.equal(saved.ClassicGameData_score, picked.score + 5 * picked.size * picked.size);
      // Every value passed its check when the reloaded game read the store.
      assert.deepEqual(page.lines.filter((l) => l.type === "error").map((l) => l.text), []);
      // The title scene offers to continue it, when there is one.
      if (s.scene === 0 && s.title) {
        await throughTitle(page);
        const dialog = await until(page, (t) => t.dialog || t.scene === 1, "the continue offer");
        if (dialog.dialog) {
          const yes = Object.values((await rects(page)).controls)
            .find((c) => /Yes|Continue/i.test(c.handler));
          if (yes) await page.mouse.click(...centre(yes));
        }
        const restored = await until(page, (t) => t.play && t.play.score === saved.ClassicGameData_score,
                                     "the run restored");
        assert.equal(restored.play.currentStage, 1);
      }
    } finally {
      await context.close();
    }
  });
});
