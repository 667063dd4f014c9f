// A whole game in the browser with the keyboard alone: the pause popup's focus leads to the
// title, whose focus picks Moves and presses Play; the arrows walk the board's cursor to each
// group, Enter selects it and Space pops it; on the game-over popup the focus goes to Main
// Menu.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch, openGame, screenshotPath, serve, state, until } from "./harness.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The first cell of the largest group on `board` (rows top first), as [x, y].
function largestGroup(board) {
  const at = (x, y) => (x >= 0 && x < 10 && y >= 0 && y < 10 ? board[9 - y][x] : ".");
  const seen = new Set();
  let best = null, bestSize = 1;
  for (let x = 0; x < 10; ++x) {
    for (let y = 0; y < 10; ++y) {
      const c = at(x, y);
      if (c === "." || seen.has(x * 10 + y)) continue;
      const todo = [[x, y]];
      seen.add(x * 10 + y);
      let size = 0;
      while (todo.length) {
        const [cx, cy] = todo.pop();
        ++size;
        for (const [nx, ny] of [[cx + 1, cy], [cx - 1, cy], [cx, cy + 1], [cx, cy - 1]]) {
          if (at(nx, ny) === c && !seen.has(nx * 10 + ny)) {
            seen.add(nx * 10 + ny);
            todo.push([nx, ny]);
          }
        }
      }
      if (size > bestSize) {
        bestSize = size;
        best = [x, y];
      }
    }
  }
  return best;
}

const playable = (s) => s.scene === 1 && s.play && !s.play.onProcessing &&
  (s.play.userInputEnabled || s.play.finished) && (!s.popup || !s.popup.current);

describe("keyboard play in a browser", () => {
  test("a whole Moves game from the title to its end, with keys alone", async () => {
    // Straight into a Classic game (?mode=), so that the pause popup's keys lead to the title.
    const { context, page } = await openGame(browser, server.url, { query: "seed=21&mode=classic" });
    try {
      const key = async (k) => {
        await page.keyboard.press(k);
        await page.waitForTimeout(40);
      };
      // The arrow down the popup's buttons (the first press shows the focus) to `name`.
      const focusDownTo = async (name) => {
        for (let i = 0; i < 8 && (await state(page)).focus !== name; ++i) await key("ArrowDown");
        await until(page, (t) => t.focus === name, `the focus on ${name}`);
      };
      // The back key's pause popup leads to the title.
      await until(page, (t) => t.scene === 1 && t.play && !t.play.onProcessing, "the first board",
                  30000);
      await key("Escape");
      await until(page, (t) => t.popup && t.popup.current === "pausePop", "the pause popup");
      await focusDownTo("MainMenuButton");
      await key("Enter");
      await until(page, (t) => t.scene === 0, "the title scene", 15000);
      await page.waitForTimeout(300);
      // Reading order on the title: Classic, Timed, Moves; Enter picks it, Down reaches Play.
      for (let i = 0; i < 3; ++i) await key("Tab");
      let s = await until(page, (t) => t.focus === "MovesButton", "the focus on Moves");
      await key("Enter");
      await key("ArrowDown");
      s = await until(page, (t) => t.focus === "PlayButton", "the focus on Play");
      await key("Enter");
      s = await until(page, (t) => playable(t) && t.play.board.join("").indexOf(".") < 0,
                      "a laid-out Moves board", 30000);
      assert.equal(s.gameMode, "Move");

      await key("ArrowUp");  // shows the cursor
      let pops = 0;
      while (pops < 60) {
        s = await until(page, playable, "a board that takes taps", 30000);
        if (s.play.finished) break;
        const target = largestGroup(s.play.board);
        assert.ok(target, "a group to pop");
        let { x, y } = s.play.cursor;
        while (x !== target[0]) {
          await key(x < target[0] ? "ArrowRight" : "ArrowLeft");
          x += x < target[0] ? 1 : -1;
        }
        while (y !== target[1]) {
          await key(y < target[1] ? "ArrowUp" : "ArrowDown");
          y += y < target[1] ? 1 : -1;
        }
        s = await state(page);
        assert.deepEqual([s.play.cursor.x, s.play.cursor.y], target, "the cursor is on the group");
        await key("Enter");
        await until(page, (t) => t.play.selected.length >= 2, "the group selected");
        const before = (await state(page)).play.remainMoves;
        await key(" ");
        await until(page, (t) => t.play.remainMoves < before || t.play.finished, "the pop");
        ++pops;
      }
      assert.equal(pops, 40, "every move was made from the keyboard");
      if (pops === 40) await page.screenshot({ path: screenshotPath("keyboard-play.png") });

      s = await until(page, (t) => t.popup && t.popup.current === "gameOverPop" &&
                      t.popup.state === "idle" || (t.popup && t.popup.state === "shown"),
                      "the game-over popup", 30000);
      const score = s.play.score;
      assert.ok(score > 0);
      // The game told every step of it through the page's live region.
      const said = await page.evaluate(() => window.blockpop.announced());
      const from = said.lastIndexOf("Moves: 40 moves.");
      assert.ok(from >= 0, said.join("\n"));
      const popLines = said.slice(from).filter((l) => /^\d+ blocks popped, \d+ points\. Score \d+\.$/.test(l));
      assert.equal(popLines.length, 40);
      assert.equal(Number(popLines.at(-1).match(/Score (\d+)/)[1]), score);
      assert.ok(said.includes(`Game over. Score ${score}. Best ${score}.`), said.slice(-5).join("\n"));
      assert.ok(said.some((l) => l.startsWith("GAME OVER") && l.includes(String(score)) &&
                          l.includes("PLAY AGAIN") && l.includes("MAIN MENU")), said.slice(-5).join("\n"));
      assert.equal(await page.getAttribute("#announcer", "aria-live"), "polite");
      assert.deepEqual(await page.evaluate(() => Array.from(document.getElementById("announcer").childNodes,
                                                           (n) => n.textContent)), said.slice(-12));

      await focusDownTo("MainMenuButton");
      await key("Enter");
      s = await until(page, (t) => t.scene === 0, "back on the title", 15000);
      assert.equal(s.stats.Move.games, 1);
      assert.equal(s.stats.Move.best, score);
    } finally {
      await context.close();
    }
  });
});
