// What a phone player waits for in the browser version (build/web), measured in Debian's Chromium with
// software WebGL as a Pixel 7: page load to first frame with nothing cached and with the game's files
// cached, and the frame time early in the city and, given a save (SAVE=prefs.sqlite of a city far
// along, e.g. from `voxburg --headless --simulate 14400 --bot --save-dir DIR`), late in it. Prints one
// JSON object. Run: node bench/web/page.bench.mjs (tests/web's node_modules holds playwright-core).
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { plantSave, serveSite } from "../../tests/web/page-kit.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const { chromium, devices } = createRequire(join(here, "../../tests/web/package.json"))("playwright-core");
const SITE = resolve(here, "../../build/web");
const server = await serveSite(SITE, { "Cache-Control": "max-age=3600" });
const base = `http://127.0.0.1:${server.address().port}`;

async function phone(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    ...devices["Pixel 7"], executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"] });
  return { context, page: context.pages()[0] || (await context.newPage()) };
}

async function firstFrame(page) {
  await page.goto(`${base}/index.html`);
  await page.waitForFunction(() => Module.voxburgFirstFrameMs, null, { timeout: 120000, polling: 100 });
  return page.evaluate(() => Module.voxburgFirstFrameMs);
}

// Milliseconds per frame over `seconds`, from the game's own frame count.
async function frameTime(page, seconds) {
  const r0 = await page.evaluate(() => [window.voxburgReport().frames, performance.now()]);
  await page.waitForTimeout(seconds * 1000);
  const r1 = await page.evaluate(() => [window.voxburgReport().frames, performance.now()]);
  return (r1[1] - r0[1]) / Math.max(1, r1[0] - r0[0]);
}

const result = {};
const profile = mkdtempSync(join(tmpdir(), "voxburg-bench-"));
try {
  let { context, page } = await phone(profile);
  result.first_frame_cold_ms = Math.round(await firstFrame(page));
  await page.waitForTimeout(3000);
  result.frame_ms_early = +(await frameTime(page, 10)).toFixed(1);
  await context.close();
  ({ context, page } = await phone(profile));
  result.first_frame_cached_ms = Math.round(await firstFrame(page));
  await context.close();
  if (process.env.SAVE) {
    // A profile of its own whose database holds the given save before the game first starts.
    const late = mkdtempSync(join(tmpdir(), "voxburg-bench-"));
    ({ context, page } = await phone(late));
    await page.goto(`${base}/manifest.webmanifest`);
    await plantSave(page, readFileSync(process.env.SAVE));
    await firstFrame(page);
    await page.waitForTimeout(3000);
    result.late_report = await page.evaluate(() => window.voxburgReport());
    result.frame_ms_late = +(await frameTime(page, 10)).toFixed(1);
    await context.close();
    rmSync(late, { recursive: true, force: true });
  }
} finally {
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(JSON.stringify(result));
