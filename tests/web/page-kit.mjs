// What the browser tests and the page bench share: the built page served from this machine, and a save
// planted in the browser's database before the game starts.
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };

// Serves the files under `site` on a free port of 127.0.0.1 (nothing outside it); `headers` go with each
// file (a bench lets the browser cache them).
export function serveSite(site, headers = {}) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^\/+/, "");
    const file = join(site, path === "" ? "index.html" : path);
    if (!file.startsWith(site)) return res.writeHead(403).end();
    try {
      const body = readFileSync(file);
      res.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream", ...headers }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// The browser's database as the page's save folder keeps it: one record per file under the folder's path.
export async function plantSave(page, bytes) {
  await page.evaluate(async (contents) => {
    const db = await new Promise((ok, fail) => {
      const open = indexedDB.open("/save", 21);
      open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
      open.onsuccess = () => ok(open.result);
      open.onerror = () => fail(open.error);
    });
    const tx = db.transaction("FILE_DATA", "readwrite");
    const store = tx.objectStore("FILE_DATA");
    store.put({ timestamp: new Date(), mode: 0o40777 }, "/save");
    store.put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(contents) }, "/save/prefs.sqlite");
    await new Promise((ok, fail) => { tx.oncomplete = ok; tx.onerror = () => fail(tx.error); });
    db.close();
  }, Array.from(bytes));
}
