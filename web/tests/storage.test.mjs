// The stores in the browser: localStorage entries with the same keyed MAC as the desktop
// build, and play going on in memory when the storage cannot be used.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { launch, openGame, repo, serve, state, titleToPlay, waitStarted } from "./harness.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The protected store as the desktop build writes it, by its own headless driver.
function desktopStore(commands) {
  const exe = path.join(repo, "build", "release", "blockpop-driver");
  assert.ok(existsSync(exe), `${exe} is built (make build-release)`);
  const dir = mkdtempSync(path.join(os.tmpdir(), "blockpop-store-"));
  try {
    execFileSync(exe, ["--data-dir", dir], { input: commands.join("\n") + "\n" });
    return {
      "blockpop/secure.json": readFileSync(path.join(dir, "secure.json"), "utf8"),
      "blockpop/secure.key": readFileSync(path.join(dir, "secure.key"), "utf8"),
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Puts `entries` into the page's storage before its first load only.
const seed = (entries) => [([e]) => {
  if (localStorage.getItem("test/seeded")) return;
  for (const [k, v] of Object.entries(e)) localStorage.setItem(k, v);
  localStorage.setItem("test/seeded", "1");
}, [entries]];

const errorLines = (page) => page.lines.filter((l) => l.type === "error").map((l) => l.text);

describe("the stores in a browser", () => {
  test("a score the desktop build stored checks with the same MAC in the browser", async () => {
    const entries = desktopStore(["prefs set protected bestScore_classic 4321"]);
    const context = await browser.newContext();
    await context.addInitScript(...seed(entries));
    const { page } = await openGame(browser, server.url, { context });
    try {
      let s = await titleToPlay(page, "Classic");
      assert.equal(s.prefs.protected.bestScore_classic, 4321);
      assert.equal(s.play.bestScore, 4321);
      assert.equal(s.labels.bestText.text, "4321");
      assert.deepEqual(errorLines(page), []);
      // Still there after a reload, with the same key.
      await page.reload();
      await waitStarted(page);
      s = await state(page);
      assert.equal(s.prefs.protected.bestScore_classic, 4321);
      const key = await page.evaluate(() => localStorage.getItem("blockpop/secure.key"));
      assert.equal(key, entries["blockpop/secure.key"]);
    } finally {
      await context.close();
    }
  });

  test("a tampered value reads as absent with one error line and is kept aside", async () => {
    const entries = desktopStore(["prefs set protected bestScore_classic 4321",
                                  "prefs set protected bestScore_timed 800"]);
    const store = JSON.parse(entries["blockpop/secure.json"]);
    store.bestScore_classic.value = 999999;
    entries["blockpop/secure.json"] = JSON.stringify(store);
    const context = await browser.newContext();
    await context.addInitScript(...seed(entries));
    const { page } = await openGame(browser, server.url, { context });
    try {
      const s = await state(page);
      assert.equal(s.prefs.protected.bestScore_classic, undefined);
      assert.equal(s.prefs.protected.bestScore_timed, 800);
      const errors = errorLines(page);
      assert.equal(errors.length, 1, errors.join("\n"));
      assert.match(errors[0], /failed their check \('bestScore_classic'\)/);
      const aside = await page.evaluate(() => Object.keys(localStorage)
        .filter((k) => k.startsWith("blockpop/secure.json.damaged-")));
      assert.equal(aside.length, 1);
    } finally {
      await context.close();
    }
  });

  test("the key is made at random on first use and kept across reloads", async () => {
    const keys = [];
    for (let i = 0; i < 2; ++i) {
      const { context, page } = await openGame(browser, server.url);
      try {
        const key = await page.evaluate(() => localStorage.getItem("blockpop/secure.key"));
        assert.match(key, /^[0-9a-f]{64}\n$/);
        await page.reload();
        await waitStarted(page);
        assert.equal(await page.evaluate(() => localStorage.getItem("blockpop/secure.key")), key);
        keys.push(key);
        assert.deepEqual(errorLines(page), []);
      } finally {
        await context.close();
      }
    }
    assert.notEqual(keys[0], keys[1]);
  });

  for (const [name, script, line] of [
    ["blocked", () => {
      Object.defineProperty(window, "localStorage", {
        get() { throw new DOMException("The storage is off", "SecurityError"); },
      });
    }, /the browser's storage cannot be used/],
    ["full", () => {
      Storage.prototype.setItem = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    }, /the browser's storage is full/],
  ]) {
    test(`with the storage ${name} the game plays on in memory after one error line`, async () => {
      const context = await browser.newContext();
      await context.addInitScript(script);
      const { page } = await openGame(browser, server.url, { context, query: "seed=6" });
      try {
        // From the title into a game, whose store writes fail too.
        await titleToPlay(page, "Timed");
        const errors = errorLines(page);
        assert.equal(errors.length, 1, errors.join("\n"));
        assert.match(errors[0], line);
      } finally {
        await context.close();
      }
    });
  }
});
