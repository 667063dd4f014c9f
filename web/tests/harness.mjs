// What the browser tests and the figures script share: a static server for the build folder,
// Debian's chromium driven by playwright-core, and helpers that wait on the page's hook.
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, statSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, "..", "..");
export const webDir = process.env.BP_WEB_DIR || path.join(repo, "build", "web");
export const shotDir = process.env.BP_SHOT_DIR || path.join(repo, "build", "web-shots");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

// Serves `root` on a free loopback port; `served` counts the bytes of each path sent.
export async function serve(root = webDir) {
  const served = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    const rel = url.pathname === "/" ? "index.html" : decodeURIComponent(url.pathname).slice(1);
    const file = path.resolve(root, rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end("not found");
      return;
    }
    res.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    served.set(rel, (served.get(rel) || 0) + statSync(file).size);
    createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, served, close: () => new Promise((r) => server.close(r)) };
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

// A headless chromium; playwright gives it a fresh profile folder of its own.
export async function launch() {
  const args = [
    "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader",
    // Sound waits for a gesture, as in a browser a player has not taught to trust the site.
    "--autoplay-policy=user-gesture-required",
  ];
  // The sandbox needs user namespaces that root does not get.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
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
  const page = await context.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => page.lines.push({ type: "pageerror", text: String(e) }));
  // A player who has answered the consent form already, unless the test is about a new one
  // (`newPlayer`): otherwise the form would cover the game.
  if (!options.newPlayer) {
    await page.addInitScript(() => {
      try {
        if (localStorage.getItem("blockpop/consent.txt") === null) {
          localStorage.setItem("blockpop/consent.txt", "declined\n");
        }
      } catch (e) {
        // Storage blocked: the game keeps the answer in memory and the test goes on.
      }
    });
  }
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
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last && last.play)}`);
}

export function screenshotPath(name) {
  mkdirSync(shotDir, { recursive: true });
  return path.join(shotDir, name);
}
