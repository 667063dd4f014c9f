// The browser build's figures, each printed with its goal:
//  - transfer size: every file the page loads, gzip-compressed (level 9), summed;
//  - navigation to the first drawn frame (the title scene) in headless chromium (the page's
//    own clock, whose zero is the navigation's start), over fresh browser contexts with
//    nothing cached;
//  - steady play: frame intervals and the game's own work per frame, from the page, while a
//    player pops groups for several seconds (software WebGL).
//   node bench/web/figures.mjs            (after `make web`)
import { readFileSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";

import {
  groupCell, launch, openGame, rects, serve, state, titleToPlay, webDir,
} from "../../web/tests/harness.mjs";

const KB = 1024;
const runs = Number(process.env.BP_BENCH_RUNS || 5);
const playSeconds = Number(process.env.BP_BENCH_PLAY_SECONDS || 8);

const quantile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v[Math.min(v.length - 1, Math.floor(q * (v.length - 1) + 0.5))];
};
const fmt = (x, digits = 1) => (Number.isFinite(x) ? x.toFixed(digits) : "n/a");
const line = (figure, value, goal) => console.log(`${figure.padEnd(46)} ${value.padEnd(22)} ${goal}`);

const server = await serve();
const browser = await launch();
try {
  // Transfer size and first frame.
  const firsts = [];
  let files = new Map();
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    const page = await context.newPage();
    const loaded = new Map();
    page.on("response", (r) => {
      const rel = new URL(r.url()).pathname.replace(/^\//, "") || "index.html";
      loaded.set(rel, r.status());
    });
    await page.goto(server.url + "?seed=1");
    await page.waitForFunction(() => window.blockpop && window.blockpop.ready() &&
                               window.blockpop.frames().firstDrawn !== null, null, { timeout: 30000 });
    firsts.push(await page.evaluate(() => window.blockpop.frames().firstDrawn));
    files = loaded;
    await context.close();
  }
  console.log("blockpop web figures (headless chromium, software WebGL)");
  let raw = 0, packed = 0;
  for (const [rel, status] of [...files].sort()) {
    if (status !== 200) continue;
    const bytes = readFileSync(path.join(webDir, rel));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    line(`  ${rel}`, `${fmt(gz / KB)} KB gzip`, `(${fmt(bytes.length / KB)} KB)`);
  }
  line("transfer size, gzip", `${fmt(packed / KB)} KB`, `goal <= 600 KB (${fmt(raw / KB)} KB raw)`);
  line(`navigation to first drawn frame (${runs} loads)`,
       `median ${fmt(quantile(firsts, 0.5), 0)} ms, max ${fmt(Math.max(...firsts), 0)} ms`,
       "goal <= 1500 ms");

  // Steady play: a player who picked Timed on the title and pops groups.
  const { context, page } = await openGame(browser, server.url, {
    viewport: { width: 450, height: 800 }, query: "seed=21",
  });
  await titleToPlay(page, "Timed");
  await page.evaluate(() => window.blockpop.resetFrames());
  const end = Date.now() + playSeconds * 1000;
  let pops = 0;
  while (Date.now() < end) {
    const s = await state(page);
    if (!s.play.userInputEnabled || s.play.onProcessing) {
      await page.waitForTimeout(30);
      continue;
    }
    const cell = groupCell(s.play.board);
    if (!cell) break;
    const r = (await rects(page)).cells.find((c) => c.cell[0] === cell[0] && c.cell[1] === cell[1]);
    const x = r.x + r.width / 2, y = r.y + r.height / 2;
    await page.mouse.click(x, y);
    await page.waitForTimeout(60);
    await page.mouse.click(x, y);
    ++pops;
    await page.waitForTimeout(250);
  }
  const frames = await page.evaluate(() => window.blockpop.frames());
  await context.close();
  const iv = frames.intervals, work = frames.work;
  const fps = iv.length ? 1000 / quantile(iv, 0.5) : NaN;
  line(`steady play, frame interval (${iv.length} frames, ${pops} pops)`,
       `median ${fmt(quantile(iv, 0.5))} ms, p95 ${fmt(quantile(iv, 0.95))} ms`,
       `goal 60 fps (median ${fmt(fps)} fps)`);
  line("steady play, game work per frame",
       `median ${fmt(quantile(work, 0.5), 2)} ms, p95 ${fmt(quantile(work, 0.95), 2)} ms`,
       "goal well inside 16.7 ms");
} finally {
  await browser.close();
  await server.close();
}
