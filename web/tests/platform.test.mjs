// The platform stand-ins in a browser, which has no threads: their completions come from the
// main loop, and the consent answer lives in the page's storage.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch, openGame, rects, screenshotPath, serve, waitStarted } from "./harness.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Polls the page's controls until `name` is there (or `gone`: until it is not).
async function control(page, name, gone = false, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const c = (await rects(page)).controls[name];
    if (gone ? !c : c) return c;
    assert.ok(Date.now() < end, `${name} ${gone ? "still" : "never"} on screen`);
    await page.waitForTimeout(50);
  }
}

describe("the platform screens", () => {
  test("a new player meets the consent form once; the answer outlives a reload", async () => {
    const { context, page } = await openGame(browser, server.url, { newPlayer: true });
    try {
      const accept = await control(page, "ConsentAccept");
      await page.screenshot({ path: screenshotPath("consent-form.png") });
      await page.mouse.click(accept.x + accept.width / 2, accept.y + accept.height / 2);
      await page.waitForFunction(() => localStorage.getItem("blockpop/consent.txt") === "accepted\n");
      await control(page, "ConsentAccept", true);
      const missing = await page.evaluate(() => window.blockpop.missingGlyphs());
      assert.deepEqual(missing, [], "every glyph of the form is in the page's fonts");

      await page.reload();
      await waitStarted(page);
      await page.waitForTimeout(1500);
      assert.equal((await rects(page)).controls.ConsentAccept, undefined, "not asked again");
    } finally {
      await context.close();
    }
  });
});
