// The page in every language the game has: ?lang= and the browser's own languages choose it,
// <html lang> follows, and the page's fonts draw every letter of the title, the play scene,
// the pause and settings popups and the page's own texts.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { readdirSync } from "node:fs";
import path from "node:path";

import {
  click, control, launch, onTitle, openGame, popupShown, repo, screenshotPath, serve, state,
  titleToPlay, until, waitStarted,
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

// The catalogues (po/de.po → "de", "de"; pt_BR → "pt-BR") and the made-up long language.
const languages = readdirSync(path.join(repo, "po")).filter((n) => n.endsWith(".po"))
  .map((n) => n.slice(0, -3)).sort().map((code) => [code, code.replace("_", "-")])
  .concat([["pseudo", "en-XA"]]);

const missing = (page) => page.evaluate(() => window.blockpop.missingGlyphs());

describe("languages", () => {
  test("the browser's languages choose one, ?lang= wins, and lang follows", async () => {
    const { context, page } = await openGame(browser, server.url, {
      query: "seed=7&lang=xx", init: () => {
        Object.defineProperty(navigator, "languages", { get: () => ["zz-ZZ", "pseudo"] });
      },
    });
    try {
      await until(page, onTitle, "the title scene");
      // No catalogue "xx": the browser's list decides (its first no catalogue has either).
      assert.equal(await page.evaluate(() => document.documentElement.lang), "en-XA");
      const s = await state(page);
      assert.match(s.labels.modeText.text, /^\[/, "the made-up language's brackets");
      assert.deepEqual(await missing(page), []);
      await page.goto(server.url + "?seed=7&lang=en");
      await waitStarted(page);
      await until(page, onTitle, "the title scene");
      assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
      assert.equal((await state(page)).labels.modeText.text, "CLASSIC - meet the stage target");
    } finally {
      await context.close();
    }
  });

  for (const [code, tag] of languages) {
    test(`${code}: every letter drawn on the title, in play and on its popups`, async () => {
      const { context, page } = await openGame(browser, server.url, {
        viewport: { width: 360, height: 640 }, query: `seed=7&lang=${code}`,
      });
      try {
        await until(page, onTitle, "the title scene");
        assert.equal(await page.evaluate(() => document.documentElement.lang), tag);
        const s = await state(page);
        assert.notEqual(s.labels.modeText.text, "CLASSIC - meet the stage target", "translated");
        assert.equal(await page.evaluate(() => document.getElementById("loading-text").textContent)
          === "Loading…", code === "en");
        await page.waitForTimeout(1500);
        await page.screenshot({ path: screenshotPath(`title-${code}.png`) });
        assert.deepEqual(await missing(page), []);
        await titleToPlay(page, "Classic");
        await page.waitForTimeout(2500);
        await page.screenshot({ path: screenshotPath(`play-${code}.png`) });
        assert.deepEqual(await missing(page), []);
        await click(page, await control(page, "PauseButton"), "the pause button");
        await until(page, (t) => popupShown(t, "pausePop"), "the pause popup");
        assert.deepEqual(await missing(page), []);
        await click(page, await control(page, "SettingsButton"), "the gear");
        await control(page, "LanguageButton");
        assert.deepEqual(await missing(page), []);
      } finally {
        await context.close();
      }
    });
  }
});
