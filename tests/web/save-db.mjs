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
