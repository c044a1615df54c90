// Plays the browser version (build/web, made by scripts/web.sh --build-only) as a phone: Debian's
// Chromium, headless, with software WebGL, driven through the phone's touch screen.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, devices } from "playwright-core";

import { plantSave, serveSite } from "./page-kit.mjs";

const SITE = resolve(dirname(fileURLToPath(import.meta.url)), "../../build/web");
const SHOTS = process.env.WEB_SHOTS || "";
// The page's files, from this machine only.
const serve = () => serveSite(SITE);

async function openPhone(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    ...devices["Pixel 7"],
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  return { context, page, errors };
}

const report = (page) => page.evaluate(() => window.voxburgReport());

async function waitFor(page, what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const r = await report(page);
    if (r && check(r)) return r;
    if (Date.now() > end) assert.fail(`${what} within ${seconds} s; the game reports ${JSON.stringify(r)}`);
    await page.waitForTimeout(250);
  }
}

// What the screen shows, counted in the page from a screenshot: share of ground and sky, distinct
// strong colours, and white (text) pixels in the HUD's top band.
async function look(page, name) {
  const png = await page.screenshot();
  if (SHOTS) writeFileSync(join(SHOTS, `${name}.png`), png);
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const { data } = g.getImageData(0, 0, c.width, c.height);
    let ground = 0, sky = 0, whiteTop = 0, total = 0;
    const hues = new Set();
    for (let y = 0; y < c.height; y += 2) {
      for (let x = 0; x < c.width; x += 2) {
        const i = (y * c.width + x) * 4, r = data[i], gr = data[i + 1], b = data[i + 2];
        total++;
        if (gr > r + 20 && gr > b + 20) ground++;
        if (b > r + 40 && b > gr) sky++;
        if (y < c.height * 0.15 && r > 230 && gr > 230 && b > 230) whiteTop++;
        const max = Math.max(r, gr, b), min = Math.min(r, gr, b);
        if (max - min > 80) hues.add(`${r >> 5},${gr >> 5},${b >> 5}`);
      }
    }
    return { width: c.width, height: c.height, groundOrSky: (ground + sky) / total, colours: hues.size, whiteTop };
  }, png.toString("base64"));
}

// One finger drags across the city, then two pinch, then a dozen land at once, through the browser's
// touch events.
async function dragAndPinch(page) {
  const cdp = await page.context().newCDPSession(page);
  const r = await page.locator("#canvas").boundingBox();
  const at = (fx, fy, id) => ({ x: r.x + r.width * fx, y: r.y + r.height * fy, id });
  const send = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  await send("touchStart", [at(0.5, 0.5, 1)]);
  for (let i = 1; i <= 10; i++) await send("touchMove", [at(0.5 - i * 0.02, 0.5 + i * 0.02, 1)]);
  await send("touchEnd", []);
  await send("touchStart", [at(0.45, 0.5, 1), at(0.55, 0.5, 2)]);
  for (let i = 1; i <= 10; i++) await send("touchMove", [at(0.45 - i * 0.02, 0.5, 1), at(0.55 + i * 0.02, 0.5, 2)]);
  await send("touchEnd", []);
  // A dozen fingers at once, some of them off the canvas.
  const many = Array.from({ length: 12 }, (_, i) => at((i % 4) / 3 - 0.1, Math.floor(i / 4) / 2 + 0.05, 10 + i));
  await send("touchStart", many);
  await send("touchMove", many.map((p) => ({ ...p, x: p.x + 5 })));
  await send("touchEnd", []);
  await cdp.detach();
}

// A point of the canvas, as fractions of its width from the left and of its height from the top.
async function tapCanvas(page, fx, fy) {
  const r = await page.locator("#canvas").boundingBox();
  await page.touchscreen.tap(r.x + r.width * fx, r.y + r.height * fy);
}

test("the browser version plays on a phone and keeps its city across a reload", async () => {
  readFileSync(join(SITE, "index.html"));
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = mkdtempSync(join(tmpdir(), "voxburg-phone-"));
  try {
    let { context, page, errors } = await openPhone(profile);
    await page.goto(url);
    await waitFor(page, "a first frame", (r) => r.frames > 0, 60);

    // The page draws the game: the ground, several strong colours, the HUD's text.
    const seen = await look(page, "first");
    assert.ok(seen.height > seen.width, `a portrait picture, got ${seen.width}x${seen.height}`);
    assert.ok(seen.groundOrSky > 0.2, `ground or sky fills the screen: ${JSON.stringify(seen)}`);
    assert.ok(seen.colours >= 8, `the city's colours: ${JSON.stringify(seen)}`);
    assert.ok(seen.whiteTop > 200, `the HUD's text: ${JSON.stringify(seen)}`);

    // The first crew upgrade costs 10 coins and the game starts with 20: a tap on its button (the
    // left one of the three at the foot of the screen) buys it.
    const before = await waitFor(page, "coins for an upgrade", (r) => r.coins >= 10, 30);
    await tapCanvas(page, 0.15, 0.87);
    const after = await waitFor(page, "the upgrade bought", (r) => r.coins <= before.coins - 10 + 3, 5);
    assert.ok(after.coins < before.coins);
    // The tap also let the sound start, as browsers allow only after one.
    const sound = await page.evaluate(() => Module.voxburgSoundState());
    assert.ok(sound.length > 0 && sound.every((s) => s === "running"), `sound after a tap: ${sound}`);

    // Dragging and pinching move the camera, never the page.
    await dragAndPinch(page);
    await page.waitForTimeout(300);
    const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale }));
    assert.deepEqual(view, { x: 0, y: 0, scale: 1 });

    // Bricks are laid.
    const laid = await waitFor(page, "bricks laid", (r) => r.current_bricks >= 5 || r.buildings_completed > 0, 90);

    // What the game knew a second and a half before the page went away comes back.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);
    await context.close();
    assert.deepEqual(errors, []);

    ({ context, page, errors } = await openPhone(profile));
    await page.goto(url);
    const resumed = await waitFor(page, "a first frame after the reload", (r) => r.frames > 0, 60);
    await look(page, "resumed");
    assert.ok(resumed.buildings_completed > laid.buildings_completed ||
              resumed.current_bricks >= laid.current_bricks,
              `the city resumes: before ${JSON.stringify(laid)}, after ${JSON.stringify(resumed)}`);
    assert.ok(resumed.coins + resumed.diamonds > 0);

    // The service worker kept the game: it starts again with the network gone.
    await context.setOffline(true);
    await page.reload();
    await waitFor(page, "a first frame offline", (r) => r.frames > 0, 60);
    await context.close();
    assert.deepEqual(errors, []);
  } finally {
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

const storedNames = (page) => page.evaluate(async () => {
  const db = await new Promise((ok) => { const o = indexedDB.open("/save", 21); o.onsuccess = () => ok(o.result); });
  const keys = await new Promise((ok) => {
    const r = db.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
    r.onsuccess = () => ok(r.result);
  });
  db.close();
  return keys;
});

test("a broken save is moved aside inside the browser's database and the address reaches no file", async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = mkdtempSync(join(tmpdir(), "voxburg-phone-"));
  try {
    const { context, page, errors } = await openPhone(profile);
    await page.goto(`${base}/manifest.webmanifest`);  // the game's origin, without the game
    await plantSave(page, Buffer.from("SQLite format 3\0" + "this is no database ".repeat(300)));

    // The query names another scene and another save folder: the game plays its own city from its own.
    await page.goto(`${base}/index.html?scene=../../../etc/passwd&save-dir=/tmp&--scene=x`);
    const fresh = await waitFor(page, "a first frame", (r) => r.frames > 0, 60);
    assert.equal(fresh.level, 0);
    assert.ok(fresh.current_total > 0, "the shipped city's first building");
    await page.waitForTimeout(2500);
    const names = await storedNames(page);
    assert.ok(names.includes("/save/prefs.sqlite"), `a fresh save: ${names}`);
    assert.ok(names.some((n) => n.startsWith("/save/prefs.sqlite.") && !/-(wal|shm)$/.test(n)),
              `the broken save kept aside: ${names}`);
    await context.close();
    assert.deepEqual(errors, []);
  } finally {
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test("without the browser's storage the page says so and the game plays on", async () => {
  const server = await serve();
  const profile = mkdtempSync(join(tmpdir(), "voxburg-phone-"));
  try {
    const { context, page, errors } = await openPhone(profile);
    // As in a private window that refuses the database.
    await page.addInitScript(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    const first = await waitFor(page, "a first frame", (r) => r.frames > 0, 60);
    const notice = page.locator("#notice");
    assert.ok(await notice.isVisible());
    assert.match(await notice.textContent(), /keeps no saves/);
    await waitFor(page, "frames going on", (r) => r.frames > first.frames + 30, 30);
    await context.close();
    assert.deepEqual(errors, []);
  } finally {
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
