// The browser build's figures, each printed with its goal, for the published folder and, with
// BP_BENCH_BEFORE=DIR (another build's page folder), for that one too in the same run:
//  - Lighthouse (the npm package, driving Debian's chromium) in its default mobile setting
//    (simulated 4× slower CPU and a slow network), the page served compressed by a local
//    server, median of BP_LH_RUNS (5) runs: the performance, accessibility and best-practices
//    scores, Total Blocking Time, and the bytes transferred;
//  - navigation to the first drawn frame (the title scene) in headless chromium, unthrottled
//    (the page's own clock, whose zero is the navigation's start), fresh contexts;
//  - steady play: frame intervals and the game's own work per frame while a player pops
//    groups for several seconds (software WebGL).
//   node bench/web/figures.mjs            (after `make web`; `make bench-web`)
import { existsSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

import {
  chromiumPath, groupCell, launch, openGame, rects, repo, serve, state, titleToPlay, webDir,
} from "../../web/tests/harness.mjs";

const KB = 1024;
const runs = Number(process.env.BP_BENCH_RUNS || 5);
const lhRuns = Number(process.env.BP_LH_RUNS || 5);
const playSeconds = Number(process.env.BP_BENCH_PLAY_SECONDS || 8);
const before = process.env.BP_BENCH_BEFORE;

const modules = path.join(repo, "web", "node_modules");
const { default: lighthouse } = await import(pathToFileURL(path.join(modules, "lighthouse", "core", "index.js")));
const chromeLauncher = await import(pathToFileURL(path.join(modules, "chrome-launcher", "dist", "index.js")));

const quantile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v[Math.min(v.length - 1, Math.floor(q * (v.length - 1) + 0.5))];
};
const median = (values) => quantile(values, 0.5);
const fmt = (x, digits = 1) => (Number.isFinite(x) ? x.toFixed(digits) : "n/a");
const line = (figure, value, goal) => console.log(`${figure.padEnd(46)} ${value.padEnd(26)} ${goal}`);

async function lighthouseRuns(url) {
  const chrome = await chromeLauncher.launch({
    chromePath: chromiumPath(),
    chromeFlags: ["--headless=new", "--disable-gpu", "--enable-unsafe-swiftshader", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
  const results = [];
  try {
    for (let i = 0; i < lhRuns; ++i) {
      const { lhr } = await lighthouse(url, {
        port: chrome.port, output: "json", logLevel: "error",
        onlyCategories: ["performance", "accessibility", "best-practices"],
      });
      results.push(lhr);
    }
  } finally {
    await chrome.kill();
  }
  // A run whose trace lacks a metric (no largest paint seen, say) leaves it out.
  const pick = (f) => median(results.map(f).filter((v) => typeof v === "number" && Number.isFinite(v)));
  return {
    performance: pick((r) => r.categories.performance.score),
    accessibility: pick((r) => r.categories.accessibility.score),
    bestPractices: pick((r) => r.categories["best-practices"].score),
    tbt: pick((r) => r.audits["total-blocking-time"].numericValue),
    bytes: pick((r) => r.audits["total-byte-weight"].numericValue),
    longest: pick((r) => Math.max(0, ...((r.audits["long-tasks"]?.details?.items || []).map((t) => t.duration)))),
    failing: [...new Set(results.flatMap((r) => Object.values(r.audits)
      .filter((a) => a.score !== null && a.score < 1 && ["accessibility", "best-practices"]
        .some((c) => r.categories[c].auditRefs.some((ref) => ref.id === a.id && ref.weight > 0)))
      .map((a) => a.id)))],
  };
}

// Also the files a load asked for (their paths in the folder).
async function firstFrames(browser, url) {
  const firsts = [];
  const files = new Set();
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await context.newPage();
    page.on("response", (r) => {
      if (r.status() === 200) files.add(decodeURIComponent(new URL(r.url()).pathname).slice(1) || "index.html");
    });
    await page.goto(url + "?seed=1");
    // Either build's page: the hook answers once the game runs, and counts its first frame.
    await page.waitForFunction(() => {
      try {
        const f = window.blockpop && window.blockpop.ready() && window.blockpop.frames();
        return f && typeof f.firstDrawn === "number";
      } catch (e) {
        return false;
      }
    }, null, { timeout: 30000 });
    firsts.push(await page.evaluate(() => window.blockpop.frames().firstDrawn));
    await context.close();
  }
  return { firsts, files };
}

async function steadyPlay(browser, url) {
  const { context, page } = await openGame(browser, url, {
    viewport: { width: 390, height: 844 }, query: "seed=21",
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
  return { frames, pops };
}

async function figures(name, dir) {
  const server = await serve(dir, { compressAll: true });
  const browser = await launch();
  try {
    console.log(`== ${name}: ${dir}`);
    const lh = await lighthouseRuns(server.url);
    line(`Lighthouse performance (mobile, median of ${lhRuns})`, fmt(lh.performance, 2), "goal >= 0.90");
    line("Lighthouse accessibility", fmt(lh.accessibility, 2), "goal >= 0.95");
    line("Lighthouse best practices", fmt(lh.bestPractices, 2), "goal 1.00");
    line("Total Blocking Time (Lighthouse)", `${fmt(lh.tbt, 0)} ms`, "goal <= 200 ms");
    line("longest main-thread task (Lighthouse, 4x CPU)", `${fmt(lh.longest, 0)} ms`, "goal <= 200 ms");
    line("transfer as served (Lighthouse)", `${fmt(lh.bytes / KB)} KB`, "goal <= 320 KB");
    if (lh.failing.length) line("audits not passed", lh.failing.join(", "), "");
    const { firsts, files } = await firstFrames(browser, server.url);
    // Every file a load asked for, gzip-compressed (level 9), as the earlier figure counts it.
    let raw = 0, packed = 0;
    for (const rel of files) {
      const file = path.join(dir, rel);
      if (!existsSync(file) || !statSync(file).isFile()) continue;
      const bytes = readFileSync(file);
      raw += bytes.length;
      packed += gzipSync(bytes, { level: 9 }).length;
    }
    line("transfer size, gzip", `${fmt(packed / KB)} KB`, `goal <= 320 KB (${fmt(raw / KB)} KB raw)`);
    line(`navigation to first drawn frame (${runs} loads)`,
         `median ${fmt(median(firsts), 0)} ms, max ${fmt(Math.max(...firsts), 0)} ms`,
         "goal <= 1000 ms (unthrottled)");
    const { frames, pops } = await steadyPlay(browser, server.url);
    const iv = frames.intervals, work = frames.work;
    line(`steady play, frame interval (${iv.length} frames, ${pops} pops)`,
         `median ${fmt(median(iv))} ms, p95 ${fmt(quantile(iv, 0.95))} ms`,
         `goal 60 fps (median ${fmt(1000 / median(iv))} fps)`);
    line("steady play, game work per frame",
         `median ${fmt(median(work), 2)} ms, p95 ${fmt(quantile(work, 0.95), 2)} ms`,
         "goal well inside 16.7 ms");
  } finally {
    await browser.close();
    await server.close();
  }
}

console.log("blockpop web figures (headless chromium, software WebGL; the page served with " +
            "brotli/gzip from a local server)");
if (before) await figures("before", before);
await figures(before ? "after" : "this build", webDir);
