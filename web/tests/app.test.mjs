// The page as an installed phone app: its manifest and icons, play offline, the update to a
// new version, and the phone's back gesture.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  boardReady, click, control, launch, launchProfile, onTitle, openGame, popupShown, repo, serve,
  titleStarted, titleToPlay, until, waitStarted, webDir,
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

// Waits until the page's `test(arg)` (which may be async) answers true.
async function poll(page, test, arg, what, timeout = 20000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(test, arg))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(200);
  }
}

// The page's worker installed, its cache filled, and the page in its hands.
const workerReady = (page) => poll(page, async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return !!(reg && reg.active && navigator.serviceWorker.controller);
}, null, "the offline worker");

// The page's test mark of version 2, if any.
const version = (page) => page.evaluate(() => {
  const m = document.querySelector('meta[name="blockpop-test-version"]');
  return m ? m.content : null;
});

const cacheNames = (page) => page.evaluate(() => caches.keys());

// A PNG's width and height from its header.
const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

describe("the page as an app", () => {
  test("the manifest names the app, its icons (made from the game's art) and how it opens; " +
       "chromium finds it installable", async () => {
    const profile = mkdtempSync(path.join(os.tmpdir(), "blockpop-profile-"));
    const context = await launchProfile(profile, { ...phone, isMobile: true });
    const { page } = await openGame(browser, server.url, { context, query: "seed=1" });
    try {
      const href = await page.getAttribute('link[rel="manifest"]', "href");
      const manifest = await page.evaluate((h) => fetch(h).then((r) => r.json()), href);
      assert.equal(manifest.name, "blockpop");
      assert.equal(manifest.short_name, "blockpop");
      assert.ok(["standalone", "fullscreen"].includes(manifest.display));
      assert.equal(manifest.orientation, "portrait");
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
      assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
      const icons = Object.fromEntries(manifest.icons.map((i) => [`${i.sizes} ${i.purpose}`, i]));
      for (const [key, size] of [["192x192 any", 192], ["512x512 any", 512], ["512x512 maskable", 512]]) {
        assert.ok(icons[key], `an icon ${key}`);
        const bytes = readFileSync(path.join(webDir, icons[key].src));
        assert.deepEqual(pngSize(bytes), [size, size]);
      }
      await workerReady(page);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
      const { errors } = await cdp.send("Page.getAppManifest");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  test("after a first visit the game starts and plays offline", async () => {
    const { context, page } = await openGame(browser, server.url, { ...phone, query: "seed=2" });
    try {
      await workerReady(page);
      await context.setOffline(true);
      await page.reload();
      await waitStarted(page);
      const s = await titleToPlay(page, "Classic", { tap: true });
      assert.ok(boardReady(s));
      const errors = page.lines.filter((l) => l.type === "pageerror");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("a new version deployed shows whole on the next visit: no file of the old one", async () => {
    // Version 2: the same build with a changed program and page, through the same step.
    const build = mkdtempSync(path.join(os.tmpdir(), "blockpop-v2-"));
    const built = path.join(repo, "build", "web");
    try {
      for (const f of ["blockpop.wasm", "index.html"]) copyFileSync(path.join(built, f), path.join(build, f));
      cpSync(path.join(built, "icons"), path.join(build, "icons"), { recursive: true });
      writeFileSync(path.join(build, "blockpop.js"),
                    readFileSync(path.join(built, "blockpop.js"), "utf8") + "\n// version 2\n");
      writeFileSync(path.join(build, "index.html"), readFileSync(path.join(build, "index.html"), "utf8")
        .replace("<title>", '<meta name="blockpop-test-version" content="2">\n<title>'));
      const v2 = path.join(build, "site");
      execFileSync("node", [path.join(repo, "web", "make-site.mjs"), build, v2]);
      const oldJs = readFileSync(path.join(webDir, "index.html"), "utf8").match(/blockpop\.[0-9a-f]+\.js/)[0];
      const newJs = readFileSync(path.join(v2, "index.html"), "utf8").match(/blockpop\.[0-9a-f]+\.js/)[0];
      assert.notEqual(oldJs, newJs);

      const v2server = await serve(webDir);
      const context = await browser.newContext(phone);
      try {
        const { page } = await openGame(browser, v2server.url, { context, query: "seed=3" });
        await workerReady(page);
        const v1caches = await cacheNames(page);
        assert.equal(v1caches.length, 1);
        const v1cache = v1caches[0];
        v2server.setRoot(v2);
        const asked = [];
        page.on("request", (r) => asked.push(new URL(r.url()).pathname));
        await page.reload();
        await waitStarted(page);
        assert.ok(asked.includes("/" + newJs), asked.join(" "));
        assert.equal(await version(page), "2");
        assert.ok(!asked.includes("/" + oldJs), asked.join(" "));
        // The new worker takes over and drops the old cache; offline, version 2 still starts.
        await poll(page, async (old) => {
          const names = await caches.keys();
          return names.length === 1 && names[0] !== old;
        }, v1cache, "the new version's cache alone");
        await context.setOffline(true);
        asked.length = 0;
        await page.reload();
        await waitStarted(page);
        assert.equal(await version(page), "2");
        assert.ok(asked.includes("/" + newJs) && !asked.includes("/" + oldJs), asked.join(" "));
        assert.deepEqual(await page.evaluate(() => typeof window.blockpop.state), "function");
      } finally {
        await context.close();
        await v2server.close();
      }
    } finally {
      rmSync(build, { recursive: true, force: true });
    }
  });

  test("the back gesture closes popups, opens the pause popup and the quit prompt, and leaves " +
       "only from the prompt's confirm", async () => {
    const context = await browser.newContext(phone);
    const from = await context.newPage();
    await from.goto(server.url + "NOTICE.txt");
    const { page } = await openGame(browser, server.url, { context, page: from, query: "seed=4" });
    const back = async () => {
      await page.goBack({ waitUntil: "commit" }).catch(() => {});
      await page.waitForTimeout(100);
    };
    try {
      // In play: back opens the pause popup, back again closes it.
      await titleToPlay(page, "Classic", { tap: true });
      await back();
      await until(page, (t) => popupShown(t, "pausePop"), "the pause popup");
      assert.equal(new URL(page.url()).pathname, "/");
      await back();
      await until(page, (t) => t.scene === 1 && (!t.popup || t.popup.state === "idle"), "the popup closed");
      // The pause popup's main menu, then on the title: back asks before quitting, back again
      // keeps playing.
      await click(page, await control(page, "PauseButton"), "the pause button", { tap: true });
      await until(page, (t) => popupShown(t, "pausePop"), "the pause popup");
      await click(page, await control(page, "MainMenuButton"), "Main Menu", { tap: true });
      await titleStarted(page);
      await until(page, onTitle, "the title taking taps");
      await back();
      await until(page, (t) => popupShown(t, "gameQuitPop"), "the quit prompt");
      await back();
      await until(page, onTitle, "the prompt closed");
      assert.equal(new URL(page.url()).pathname, "/");
      // Back, then the prompt's confirm: the page the player came from.
      await back();
      await until(page, (t) => popupShown(t, "gameQuitPop"), "the quit prompt");
      const quit = await control(page, "QuitConfirmButton");
      await page.touchscreen.tap(quit.x + quit.width / 2, quit.y + quit.height / 2);
      await page.waitForURL(server.url + "NOTICE.txt");
    } finally {
      await context.close();
    }
  });
});
