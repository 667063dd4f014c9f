// What the browser tests and the figures script share: a static server for the build folder,
// Debian's chromium driven by playwright-core, and helpers that wait on the page's hook.
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, "..", "..");
// The folder `make web` writes to publish.
export const webDir = process.env.BP_WEB_DIR || path.join(repo, "build", "web", "site");
export const shotDir = process.env.BP_SHOT_DIR || path.join(repo, "build", "web-shots");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".txt": "text/plain; charset=utf-8",
};

// Serves `root` on a free loopback port, as a real server would: the .br or .gz copy where
// the browser takes it, and no caching by the browser itself (the page's worker caches).
// `served` counts the bytes of each path sent; `setRoot` deploys another folder; `offline`
// makes every request fail as a dropped connection does.
// With `compressAll`, files without a compressed copy are gzipped as they are sent (a folder
// that is not made to be published, such as another build's).
export async function serve(root = webDir, { compressAll = false } = {}) {
  const served = new Map();
  let offline = false;
  const server = http.createServer((req, res) => {
    if (offline) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, "http://localhost");
    const rel = url.pathname === "/" ? "index.html" : decodeURIComponent(url.pathname).slice(1);
    const file = path.resolve(root, rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end("not found");
      return;
    }
    const accepts = String(req.headers["accept-encoding"] || "");
    let sent = file, encoding = null;
    for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (accepts.includes(name) && existsSync(file + suffix)) {
        [sent, encoding] = [file + suffix, name];
        break;
      }
    }
    const gzipNow = !encoding && compressAll && accepts.includes("gzip") && path.extname(file) !== ".png";
    if (gzipNow) encoding = "gzip";
    res.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
      ...(encoding ? { "Content-Encoding": encoding, Vary: "Accept-Encoding" } : {}),
    });
    if (gzipNow) {
      const bytes = gzipSync(readFileSync(file), { level: 9 });
      served.set(rel, (served.get(rel) || 0) + bytes.length);
      res.end(bytes);
      return;
    }
    served.set(rel, (served.get(rel) || 0) + statSync(sent).size);
    createReadStream(sent).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`, served,
    setRoot: (dir) => { root = dir; },
    setOffline: (on) => { offline = on; },
    close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }),
  };
}

export function chromiumPath() {
  if (process.env.BP_CHROMIUM) return process.env.BP_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("no chromium on PATH (install Debian's chromium)");
}

function browserArgs() {
  const args = [
    "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader",
    // Sound waits for a gesture, as in a browser a player has not taught to trust the site.
    "--autoplay-policy=user-gesture-required",
  ];
  // The sandbox needs user namespaces that root does not get.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

// A headless chromium; playwright gives it a fresh profile folder of its own.
export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: browserArgs() });
}

// A headless chromium with a profile kept in `dir`, as a player's browser has (some features,
// installing a page as an app among them, are not offered to the throwaway profiles above).
export async function launchProfile(dir, options = {}) {
  return chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(), headless: true, args: browserArgs(), ...options,
  });
}

// The game's frame count when the page last saw a release: the next frame takes it (an init
// script for `click`).
export function watchReleases() {
  window.releasedAtFrame = -1;
  for (const type of ["mouseup", "touchend"]) {
    window.addEventListener(type, () => {
      if (window.blockpop && window.blockpop.ready()) {
        window.releasedAtFrame = window.blockpop.frames().frames;
      }
    }, { capture: true, passive: true });
  }
}

// A page of the game, loaded and started; console lines are collected in `page.lines`.
export async function openGame(browser, url, options = {}) {
  const context = options.context || (await browser.newContext({
    viewport: options.viewport || { width: 450, height: 800 },
    deviceScaleFactor: options.deviceScaleFactor || 1,
    hasTouch: !!options.hasTouch,
    isMobile: !!options.hasTouch,
  }));
  // Nothing leaves this machine: a link the game opens is seen, never fetched.
  await context.route((u) => u.hostname !== "127.0.0.1", (route) => route.abort());
  const page = options.page || (await context.newPage());
  page.lines = [];
  page.on("console", (m) => page.lines.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => page.lines.push({ type: "pageerror", text: String(e) }));
  // A player who has answered the consent form and the request to rate the game already,
  // unless the test is about a new one (`newPlayer`): otherwise the form would cover the game,
  // and the request come up at a moment of its own after a finished game.
  if (!options.newPlayer) {
    await page.addInitScript(() => {
      try {
        if (localStorage.getItem("blockpop/consent.txt") === null) {
          localStorage.setItem("blockpop/consent.txt", "declined\n");
        }
        const prefs = JSON.parse(localStorage.getItem("blockpop/prefs.json") || "{}");
        if (!("Pref_UserReviewCheck" in prefs)) {
          prefs.Pref_UserReviewCheck = 1;
          localStorage.setItem("blockpop/prefs.json", JSON.stringify(prefs));
        }
      } catch (e) {
        // Storage blocked: the game keeps the answer in memory and the test goes on.
      }
    });
  }
  await page.addInitScript(watchReleases);
  if (options.init) await page.addInitScript(options.init);
  await page.goto(url + (options.query ? "?" + options.query : ""));
  await waitStarted(page);
  return { context, page };
}

export async function waitStarted(page, timeout = 30000) {
  await page.waitForFunction(() => window.blockpop && window.blockpop.ready() &&
                             document.getElementById("loading").hidden, null, { timeout });
}

export const state = (page) => page.evaluate(() => window.blockpop.state());
export const rects = (page) => page.evaluate(() => window.blockpop.rects());

// Waits until `test(state)` holds, polling the page's state.
export async function until(page, test, what, timeout = 15000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await state(page);
    if (test(last)) return last;
    await page.waitForTimeout(50);
  }
  const seen = last && { scene: last.scene, popup: last.popup, title: last.title, play: last.play };
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(seen)}`);
}

export function screenshotPath(name) {
  mkdirSync(shotDir, { recursive: true });
  return path.join(shotDir, name);
}

export const centre = (r) => [r.x + r.width / 2, r.y + r.height / 2];

// A click in the middle of a control as `rects()` gives it, and a frame of the game after it:
// a frame takes one click, so a second one right away would be a click in the same frame.
// With `tap`, a touch screen's tap.
export async function click(page, control, what = "the control", { tap = false } = {}) {
  if (!control) throw new Error(`${what} is not on screen`);
  if (tap) {
    await page.touchscreen.tap(...centre(control));
  } else {
    await page.mouse.click(...centre(control));
  }
  await page.waitForFunction(() => window.blockpop.frames().frames > window.releasedAtFrame, null,
                             { timeout: 10000 });
}

// Waits until the control `name` is on screen and still (a popup's buttons grow in after the
// popup reads as shown); returns its rectangle.
export async function control(page, name, timeout = 10000) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    const c = (await rects(page)).controls[name];
    if (c && last && ["x", "y", "width", "height"].every((k) => c[k] === last[k])) return c;
    if (Date.now() >= end) throw new Error(`${name} ${c ? "never still" : "never on screen"}`);
    last = c;
    await page.waitForTimeout(80);
  }
}

// A cell of a group of two or more on `board` (rows top first), as [x, y].
export function groupCell(board) {
  for (let r = 0; r < 10; ++r) {
    for (let x = 0; x < 10; ++x) {
      const c = board[r][x];
      if (c === ".") continue;
      if ((x < 9 && board[r][x + 1] === c) || (r < 9 && board[r + 1][x] === c)) return [x, 9 - r];
    }
  }
  return null;
}

// A popup fully up, `name` or any.
export const popupShown = (s, name) => !!s.popup && s.popup.state === "shown" &&
  (name === undefined ? s.popup.current !== null : s.popup.current === name);

// The title scene taking taps: loaded, not on its way out, no popup up or coming.
export const onTitle = (s) => s.scene === 0 && !!s.title && !s.title.leaving &&
  !s.title.pending.includes("showMoreGamesPop") && (!s.popup || s.popup.state === "idle");

// A board laid out (`whole`: every cell filled, as a new board is) and taking taps, with
// nothing over it.
export const boardReady = (s, whole = true) => s.scene === 1 && !!s.play &&
  !s.play.onProcessing && s.play.userInputEnabled && !s.play.finished &&
  (whole ? s.play.board.every((row) => !row.includes(".")) : s.play.board.join("") !== ".".repeat(100)) &&
  (!s.popup || s.popup.state === "idle");

// The title scene a few frames in, as a player's first tap is, or at rest: its start-up has
// run and scheduled what it will show.
export async function titleStarted(page) {
  const first = await until(page, (t) => t.scene === 0 && t.title, "the title scene", 30000);
  let last = first, still = Date.now();
  return until(page, (t) => {
    if (t.frame !== last.frame) [last, still] = [t, Date.now()];
    return t.scene === 0 && !!t.title && (t.frame >= first.frame + 3 || Date.now() - still > 300);
  }, "the title scene started");
}

// The title's mode picker buttons by the mode the driver's state names.
export const modeButtons = {
  Classic: "ClassicButton", Timed: "TimedButton", Move: "MovesButton", OneStage: "OneStageButton",
};

// From the title scene into the play scene in `mode` by clicks where a player clicks: the mode
// picker's button, then Play. A more-games offer that comes up first is closed; the prompt to
// continue a saved Classic run is answered Yes when `continueRun`, else No. With `tap`, taps on
// a touch screen. Returns the state once the play scene's board takes taps.
export async function titleToPlay(page, mode, { continueRun = false, tap = false } = {}) {
  const press = (c, what) => click(page, c, what, { tap });
  if (!modeButtons[mode]) throw new Error(`no mode ${mode}`);
  await titleStarted(page);
  let s = await until(page, (t) => onTitle(t) || popupShown(t, "moreGamePop"),
                      "the title scene taking taps", 15000);
  if (popupShown(s, "moreGamePop")) {
    await press(await control(page, "CloseButton"), "the offer's Close");
    await until(page, onTitle, "the title scene taking taps");
  }
  const controls = (await rects(page)).controls;
  await press(controls[modeButtons[mode]], `the ${mode} button`);
  // The picked button shows before Play is pressed, as a player sees it.
  await until(page, (t) => t.title && t.title.gameMode === mode, `${mode} picked`);
  // Where Play is now: a wide window's title lays out again as the picked mode changes.
  await press(await control(page, "PlayButton"), "Play");
  s = await until(page, (t) => (t.title && t.title.leaving) || t.scene === 1 ||
                  popupShown(t, "continuePop"), "Play pressed");
  let continued = false;
  if (popupShown(s, "continuePop")) {
    await press(await control(page, continueRun ? "YesButton" : "NoButton"), "the prompt's answer");
    continued = continueRun;
  }
  // A continued run comes back with its board as it was left, gaps and all.
  return until(page, (t) => t.gameMode === mode && (continued ? boardReady(t, false) : boardReady(t)),
               `a ${mode} board`, 30000);
}

// From the play scene back to the title: the pause button, then Main Menu.
export async function playToTitle(page) {
  await until(page, (t) => t.scene === 1 && t.play && !t.play.onProcessing &&
              (!t.popup || t.popup.state === "idle"), "the play scene taking taps");
  await click(page, await control(page, "PauseButton"), "the pause button");
  await until(page, (t) => popupShown(t, "pausePop"), "the pause popup");
  await click(page, await control(page, "MainMenuButton"), "Main Menu");
  return until(page, (t) => t.scene === 0 && t.title, "the title scene", 15000);
}
