// The page around the game: its first picture, the canvas following the window, and the
// browsers it cannot run in.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { readFileSync } from "node:fs";
import path from "node:path";

import {
  click, control, launch, onTitle, openGame, playToTitle, popupShown, rects, repo, screenshotPath,
  serve, state, titleStarted, titleToPlay, until, waitStarted, watchReleases,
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

const canvasBox = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas");
  const r = c.getBoundingClientRect();
  return { w: r.width, h: r.height, pw: c.width, ph: c.height };
});

describe("the page", () => {
  test("loads on the title scene, drawn at the canvas's own pixels", async () => {
    const { context, page } = await openGame(browser, server.url, {
      viewport: { width: 500, height: 800 }, deviceScaleFactor: 2, query: "seed=7",
    });
    try {
      // The canvas fills the window, its pixels twice its CSS size.
      const box = await canvasBox(page);
      assert.deepEqual([Math.round(box.w), Math.round(box.h)], [500, 800]);
      assert.deepEqual([box.pw, box.ph], [1000, 1600]);
      const s = await until(page, onTitle, "the title scene");
      assert.equal(s.play, null);
      assert.deepEqual(s.screen, [1000, 1600]);
      assert.equal(s.labels.modeText.text, "CLASSIC - meet the stage target");
      // Every control of the title lies inside the canvas, where a click reaches it.
      const r = await rects(page);
      for (const name of ["ClassicButton", "TimedButton", "MovesButton", "OneStageButton",
                          "PlayButton", "QuitButton"]) {
        const c = r.controls[name];
        assert.ok(c, `${name} is drawn`);
        assert.ok(c.x >= 0 && c.x + c.width <= 500 && c.y >= 0 && c.y + c.height <= 800,
                  `${name} inside the canvas: ${JSON.stringify(c)}`);
      }
      // The scene fades in from black as it loads: the picture is taken once the fade is over.
      await page.waitForTimeout(1500);
      await page.screenshot({ path: screenshotPath("title.png") });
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
          return Math.abs(t.screen[1] - h * 3) <= 3 && Math.abs(t.screen[0] - w * 3) <= 3;
        }, `the screen at ${w}×${h}`);
        assert.ok(s.scene === 0 && s.title, "still the title scene");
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

  // The quit prompt's confirm leaves the page, for the page the player came from; with none
  // (a tab of its own, an installed app) the page's goodbye stays.
  async function quitFromTitle(page) {
    await until(page, onTitle, "the title scene");
    await click(page, await control(page, "QuitButton"), "Quit");
    await until(page, (t) => popupShown(t, "gameQuitPop"), "the quit prompt");
    assert.equal((await state(page)).labels.Title.text, "QUIT GAME?");
    // The game ends with this click: no frame follows it.
    const quit = await control(page, "QuitConfirmButton");
    await page.mouse.click(quit.x + quit.width / 2, quit.y + quit.height / 2);
  }

  test("quitting from the title asks first, then goes back to the page before", async () => {
    const context = await browser.newContext();
    const before = await context.newPage();
    await before.goto(server.url + "NOTICE.txt");
    const { page } = await openGame(browser, server.url, { context, query: "verbose", page: before });
    try {
      await quitFromTitle(page);
      await page.waitForURL(server.url + "NOTICE.txt");
    } finally {
      await context.close();
    }
  });

  test("quitting a tab of its own shows the page's goodbye", async () => {
    const { context, page: opener } = await openGame(browser, server.url, { query: "seed=3" });
    await context.addInitScript(watchReleases);
    try {
      const [page] = await Promise.all([context.waitForEvent("page"),
        opener.evaluate((u) => { window.open(u, "_blank"); }, server.url + "?verbose")]);
      page.lines = [];
      page.on("console", (m) => page.lines.push({ type: m.type(), text: m.text() }));
      page.on("pageerror", (e) => page.lines.push({ type: "pageerror", text: String(e) }));
      await waitStarted(page);
      await quitFromTitle(page);
      await page.waitForSelector("#thanks", { state: "visible" });
      assert.equal(await page.textContent("#thanks .title"), "Thanks for playing");
      assert.equal(await page.isVisible("#canvas"), false);
      // The game's teardown (its sound output among it) throws nothing at the page.
      const errors = page.lines.filter((l) => l.type === "error" || l.type === "pageerror");
      assert.deepEqual(errors, []);
      await page.screenshot({ path: screenshotPath("thanks.png") });
      // Its button starts the game again, on the title.
      await Promise.all([page.waitForEvent("load"), page.click("#thanks button")]);
      await waitStarted(page);
      await until(page, onTitle, "the title scene again");
    } finally {
      await context.close();
    }
  });

  test("a store link of the more-games offer goes to the browser as a new tab, and play goes on",
       async () => {
    // The links are built from the build's configuration values.
    const config = readFileSync(path.join(repo, "build", "web", "config", "BuildConfig.h"), "utf8");
    const value = (name) => config.match(new RegExp(`#define ${name} "([^"]*)"`))[1];
    // Every window.open the page makes, kept before the browser sees it.
    const init = () => {
      window.opened = [];
      const open = window.open;
      window.open = function (...args) {
        window.opened.push(args);
        return open.apply(this, args);
      };
    };
    const { context, page } = await openGame(browser, server.url, { query: "seed=5", init });
    try {
      // The offer comes on a return to the title (never on the first title of a visit), 31
      // times in 100, until it has come once.
      let s;
      for (let trips = 0; trips < 20; ++trips) {
        await titleToPlay(page, "OneStage");  // the quickest board to lay out
        await playToTitle(page);
        s = await titleStarted(page);
        if (s.title.moreGamesShown) break;
      }
      assert.ok(s.title.moreGamesShown, "the offer was drawn in 20 returns to the title");
      await until(page, (t) => popupShown(t, "moreGamePop"), "the more-games offer");
      for (const [button, link] of [
        ["MoreGameButton1", `market://details?id=${value("BP_SIBLING_GAME_1_PACKAGE")}`],
        ["MoreGameButton4_ios", `itms-apps://${value("BP_APP_STORE_HOST")}/app/id` +
                                `${value("BP_SIBLING_GAME_4_APP_ID")}?ls=1&mt=8`],
      ]) {
        const before = await page.evaluate(() => window.opened.length);
        await click(page, await control(page, button), button);
        await page.waitForFunction((n) => window.opened.length > n, before);
        assert.deepEqual(await page.evaluate(() => window.opened.at(-1)),
                         [link, "_blank", "noopener,noreferrer"]);
      }
      assert.equal(await page.evaluate(() => window.opened.length), 2);
      // The game is still there: the offer closes and Play starts a game.
      await click(page, await control(page, "CloseButton"), "the offer's Close");
      await until(page, onTitle, "the title scene");
      s = await titleToPlay(page, "Move");
      assert.equal(s.play.remainMoves, 40);
      const errors = page.lines.filter((l) => l.type === "pageerror");
      assert.deepEqual(errors, []);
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
