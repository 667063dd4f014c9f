// The stores in the browser: localStorage entries with the same keyed MAC as the desktop
// build, and play going on in memory when the storage cannot be used.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  centre, control, groupCell, launch, openGame, rects, repo, serve, state, titleToPlay, until, waitStarted,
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

const driver = path.join(repo, "build", "release", "blockpop-driver");

// The protected store as the desktop build writes it, by its own headless driver; with `key`
// (the key file's text), under that key.
function desktopStore(commands, key) {
  assert.ok(existsSync(driver), `${driver} is built (make build-release)`);
  const dir = mkdtempSync(path.join(os.tmpdir(), "blockpop-store-"));
  try {
    if (key) writeFileSync(path.join(dir, "secure.key"), key, { mode: 0o600 });
    execFileSync(driver, ["--data-dir", dir], { input: commands.join("\n") + "\n" });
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

  test("with a fixed key, values tagged by libsodium natively check in the browser, and the " +
       "browser's own tags check natively", async () => {
    // libsodium's crypto_auth of "bestScore_classic\0" "4321" under the bytes 0, 1, … 31.
    const key = Buffer.from([...Array(32).keys()]).toString("hex") + "\n";
    const entries = desktopStore(["prefs set protected bestScore_classic 4321"], key);
    assert.equal(JSON.parse(entries["blockpop/secure.json"]).bestScore_classic.mac,
                 "b2facccf63c34a029d6dce10a645a949d78b6e395bcf3a3e2f99e0e6c930edc7");
    const context = await browser.newContext();
    await context.addInitScript(...seed(entries));
    const { page } = await openGame(browser, server.url, { context, query: "seed=4" });
    const dir = mkdtempSync(path.join(os.tmpdir(), "blockpop-store-"));
    try {
      let s = await titleToPlay(page, "Classic");
      assert.equal(s.play.bestScore, 4321);
      // A pop, then the tab hidden: the run in play is stored with the browser's tags.
      const cell = groupCell(s.play.board);
      const r = (await rects(page)).cells.find((c) => c.cell[0] === cell[0] && c.cell[1] === cell[1]);
      await page.mouse.click(...centre(r));
      await until(page, (t) => t.play.selected.length >= 2, "a selected group");
      await page.mouse.click(...centre(r));
      s = await until(page, (t) => t.play.score > 0 && !t.play.onProcessing && t.play.increaseScore === 0,
                      "the pop counted");
      await page.evaluate(() => {
        Object.defineProperty(document, "hidden", { value: true, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      });
      const stored = await page.waitForFunction(() => {
        const v = JSON.parse(localStorage.getItem("blockpop/secure.json") || "{}");
        return Object.keys(v).length > 1 && v;
      }).then((h) => h.jsonValue());
      assert.equal(await page.evaluate(() => localStorage.getItem("blockpop/secure.key")), key);
      assert.deepEqual(errorLines(page), []);
      // The desktop build reads every value the browser stored.
      writeFileSync(path.join(dir, "secure.key"), key, { mode: 0o600 });
      writeFileSync(path.join(dir, "secure.json"), JSON.stringify(stored));
      const reply = execFileSync(driver, ["--data-dir", dir], { input: "state\n", encoding: "utf8" });
      const native = JSON.parse(reply.split("\n")[0]).state.prefs.protected;
      const values = Object.fromEntries(Object.entries(stored).map(([k, v]) => [k, v.value]));
      assert.deepEqual(native, values);
      assert.equal(native.bestScore_classic, 4321);
      assert.ok(!existsSync(path.join(dir, "secure.json.damaged")), "nothing kept aside");
    } finally {
      rmSync(dir, { recursive: true, force: true });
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
      const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
      await context.addInitScript(script);
      const { page } = await openGame(browser, server.url, { context, query: "seed=6" });
      try {
        // The consent form asks, since the answer the test leaves cannot be stored: declined.
        const decline = await control(page, "ConsentDecline");
        await page.mouse.click(...centre(decline));
        while ((await rects(page)).controls.ConsentDecline) await page.waitForTimeout(50);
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
