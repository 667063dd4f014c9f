// The page around the game: its first picture, the canvas following the window, and the
// browsers it cannot run in.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch, openGame, rects, screenshotPath, serve, state, until } from "./harness.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const canvasBox = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas");
  const r = c.getBoundingClientRect();
  return { w: r.width, h: r.height, pw: c.width, ph: c.height };
});

describe("the page", () => {
  test("loads and draws the first scene at the canvas's own pixels", async () => {
    const { context, page } = await openGame(browser, server.url, {
      viewport: { width: 500, height: 800 }, deviceScaleFactor: 2, query: "seed=7",
    });
    try {
      // A wide window shows a portrait column the window's height, its pixels twice its CSS size.
      const box = await canvasBox(page);
      assert.deepEqual([Math.round(box.w), Math.round(box.h)], [450, 800]);
      assert.deepEqual([box.pw, box.ph], [900, 1600]);
      const s = await until(page, (t) => t.scene === 1 || (t.scene === 0 && t.title), "a scene");
      assert.deepEqual(s.screen, [900, 1600]);
      if (s.scene === 0) await page.screenshot({ path: screenshotPath("title.png") });
      assert.deepEqual(await page.evaluate(() => window.blockpop.missingGlyphs()), []);
      const errors = page.lines.filter((l) => l.type === "error" || l.type === "pageerror");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("a phone's tall window is filled; the canvas follows resizes down to nothing and back", async () => {
    const { context, page } = await openGame(browser, server.url, {
      viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, query: "seed=8",
    });
    try {
      let box = await canvasBox(page);
      assert.deepEqual([Math.round(box.w), Math.round(box.h), box.pw, box.ph], [360, 780, 1080, 2340]);
      for (const [w, h] of [[1, 1], [40, 30], [900, 300], [200, 900]]) {
        await page.setViewportSize({ width: w, height: h });
        const s = await until(page, (t) => {
          const ww = Math.min(w, Math.floor(h * 9 / 16));
          return Math.abs(t.screen[1] - h * 3) <= 3 && Math.abs(t.screen[0] - ww * 3) <= 6;
        }, `the screen at ${w}×${h}`);
        assert.ok(s.play);
      }
      // A canvas with no area draws nothing and takes no touch, and the game goes on.
      await page.evaluate(() => { document.getElementById("canvas").style.display = "none"; });
      await until(page, (t) => t.screen[0] === 0 && t.screen[1] === 0, "a 0 × 0 screen");
      await page.evaluate(() => { document.getElementById("canvas").style.display = ""; });
      const s = await until(page, (t) => t.screen[0] > 0, "the screen back");
      box = await canvasBox(page);
      assert.deepEqual([box.pw, box.ph], s.screen);
      const errors = page.lines.filter((l) => l.type === "error" || l.type === "pageerror");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  // The quit and store-link controls live in the title scene.
  const titleControl = async (page, pattern) => {
    const s = await state(page);
    if (!(s.scene === 0 && s.title)) return null;
    return Object.values((await rects(page)).controls).find((c) => pattern.test(c.handler)) || null;
  };
  const centre = (r) => [r.x + r.width / 2, r.y + r.height / 2];

  test("quitting shows the page's goodbye and leaves the game saved", async (t) => {
    const { context, page } = await openGame(browser, server.url, { query: "verbose" });
    try {
      if (!(await titleControl(page, /Quit/))) {
        t.skip("no quit control yet: it comes with the title scene");
        return;
      }
      for (let i = 0; i < 3 && !(await page.isVisible("#thanks")); ++i) {
        const quit = await titleControl(page, i === 0 ? /Quit/ : /QuitConfirm|Quit/);
        if (quit) await page.mouse.click(...centre(quit));
        await page.waitForTimeout(800);
      }
      await page.waitForSelector("#thanks", { state: "visible" });
      assert.equal(await page.textContent("#thanks .title"), "Thanks for playing");
      assert.equal(await page.isVisible("#canvas"), false);
      assert.ok(page.lines.some((l) => l.text === "web: the page went to the background" ||
                                     l.text.startsWith("OnApplicationPause : True")));
      await page.screenshot({ path: screenshotPath("thanks.png") });
    } finally {
      await context.close();
    }
  });

  test("a store link opens in a new tab", async (t) => {
    const { context, page } = await openGame(browser, server.url);
    try {
      const more = await titleControl(page, /MoreGame/);
      if (!more) {
        t.skip("no store links yet: they come with the title scene");
        return;
      }
      await page.mouse.click(...centre(more));
      await page.waitForTimeout(800);
      const link = await titleControl(page, /MoreGameButton\d/);
      const opened = context.waitForEvent("page");
      await page.mouse.click(...centre(link || more));
      const tab = await opened;
      assert.match(tab.url(), /^https?:/);
      assert.ok(await page.evaluate(() => window.blockpop.ready()));
    } finally {
      await context.close();
    }
  });

  for (const [what, script, text] of [
    ["a browser without WebGL", () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/.test(type) ? null : get.call(this, type, ...rest);
      };
    }, /draws with WebGL, which this browser does not offer/],
    ["WebGL that fails on the game's canvas", () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return this.id === "canvas" && /webgl/.test(type) ? null : get.call(this, type, ...rest);
      };
    }, /The game stopped: this browser offers no WebGL/],
  ]) {
    test(`${what} gets a message on the page, not a crash`, async () => {
      const context = await browser.newContext();
      await context.addInitScript(script);
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      try {
        await page.goto(server.url);
        await page.waitForFunction(() => !document.getElementById("problem").hidden);
        assert.match(await page.textContent("#problem-text"), text);
        assert.equal(await page.isVisible("#loading"), false);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
