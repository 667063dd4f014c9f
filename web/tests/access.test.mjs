// The page for players who use a screen reader, zoom, or want less motion; and vibrations.
// (A whole Moves game told through the live region is in keyboard.test.mjs.)
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  centre, click, control, groupCell, launch, onTitle, openGame, rects, serve, titleToPlay, until,
  waitStarted,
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

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true };
// Every vibration the page asks of the browser.
const recordVibrations = () => {
  window.vibrations = [];
  navigator.vibrate = (ms) => {
    window.vibrations.push(ms);
    return true;
  };
};
const aids = (page) => page.evaluate(() => window.blockpop.aids());

async function popOnce(page) {
  const s = await until(page, (t) => t.play && !t.play.onProcessing && t.play.userInputEnabled,
                        "a board taking taps", 30000);
  const cell = groupCell(s.play.board);
  const r = (await rects(page)).cells.find((c) => c.cell[0] === cell[0] && c.cell[1] === cell[1]);
  await page.touchscreen.tap(...centre(r));
  await until(page, (t) => t.play.selected.length >= 2, "a selected group");
  await page.touchscreen.tap(...centre(r));
  return until(page, (t) => t.play.score > 0, "the pop counted");
}

describe("accessibility", () => {
  test("the canvas is labelled, the live region polite, zoom allowed; the start is told",
       async () => {
    const { context, page } = await openGame(browser, server.url, { ...phone, query: "seed=5" });
    try {
      const label = await page.getAttribute("#canvas", "aria-label");
      assert.match(label, /tap a group/);
      assert.equal(await page.getAttribute("#announcer", "aria-live"), "polite");
      const viewport = await page.getAttribute('meta[name="viewport"]', "content");
      assert.doesNotMatch(viewport, /user-scalable=no|maximum-scale/);
      await titleToPlay(page, "Classic", { tap: true });
      const said = await page.evaluate(() => window.blockpop.announced());
      assert.ok(said.includes("Classic, stage 1. Target 1000 points."), said.join("\n"));
    } finally {
      await context.close();
    }
  });

  test("a browser that asks for less motion turns reduced motion on: no vibrations; the " +
       "settings switch turns it off for good", async () => {
    const context = await browser.newContext({ ...phone, isMobile: true, reducedMotion: "reduce" });
    await context.addInitScript(recordVibrations);
    const { page } = await openGame(browser, server.url, { context, query: "seed=6" });
    try {
      assert.deepEqual(await aids(page), { reducedMotion: true, haptics: true });
      await titleToPlay(page, "Classic", { tap: true });
      await popOnce(page);
      assert.deepEqual(await page.evaluate(() => window.vibrations), []);
      // Back on the title, the settings popup shows the switch on; a tap turns it off.
      await page.reload();
      await waitStarted(page);
      await until(page, onTitle, "the title");
      await click(page, await control(page, "SettingsButton"), "the gear", { tap: true });
      const motion = await control(page, "Motion checkbox");
      await click(page, motion, "the reduced-motion switch", { tap: true });
      await page.waitForFunction(() => !window.blockpop.aids().reducedMotion);
      // The player's choice outlives a reload, whatever the browser asks.
      await page.reload();
      await waitStarted(page);
      assert.deepEqual(await aids(page), { reducedMotion: false, haptics: true });
    } finally {
      await context.close();
    }
  });

  test("a pop vibrates briefly where the browser can, unless the settings' switch is off",
       async () => {
    const context = await browser.newContext({ ...phone, isMobile: true });
    await context.addInitScript(recordVibrations);
    const { page } = await openGame(browser, server.url, { context, query: "seed=7" });
    try {
      await titleToPlay(page, "Classic", { tap: true });
      await popOnce(page);
      assert.deepEqual(await page.evaluate(() => window.vibrations), [20]);
      await page.reload();
      await waitStarted(page);
      await until(page, onTitle, "the title");
      await click(page, await control(page, "SettingsButton"), "the gear", { tap: true });
      await click(page, await control(page, "Haptics checkbox"), "the vibration switch", { tap: true });
      await page.waitForFunction(() => !window.blockpop.aids().haptics);
      await click(page, await control(page, "CloseButton"), "Close", { tap: true });
      await page.evaluate(() => { window.vibrations = []; });
      await titleToPlay(page, "Classic", { tap: true });
      await popOnce(page);
      assert.deepEqual(await page.evaluate(() => window.vibrations), []);
    } finally {
      await context.close();
    }
  });
});
