// Storage that fills up while the game is played: the browser refuses to write the store when a
// battle's stamina is saved. The game plays on from memory and says so once; what IndexedDB
// holds is the last whole save (every file of one copy, none of the refused one), and the next
// start loads it.
"use strict";

const assert = require("assert");
const { GamePage, PHONE, sleep } = require("./game");
const { leaveSave, NAMED } = require("./scripted");

const STAGE_BUTTON = [320, 200], PANEL_START = [320, 340];
const FULL_TEXT = /存储空间已满/;

// Once window.storageFull is set, the browser refuses to keep the store's log (store.db-wal,
// the last file of a copy); the files before it in the same copy would still go in.
function fillStorageOnDemand() {
  window.storageFull = false;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (window.storageFull && /store\.db-wal$/.test(String(key)))
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    return put.apply(this, arguments);
  };
}

// The files of the save as IndexedDB holds them: path -> modification time (ms).
function savedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/save");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const files = {};
      const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(files); return; }
        if ((c.value.mode & 0o170000) === 0o100000) files[c.key] = c.value.timestamp.getTime();
        c.continue();
      };
    };
  }));
}

async function noticeText(page) {
  return page.evaluate(() => (document.getElementById("notice").hidden ? "" : document.getElementById("notice-text").textContent));
}

async function storageFullMidGame({ browser, url, problems, say }) {
  const context = await browser.createBrowserContext();
  try {
    await leaveSave(context, url, PHONE, problems, [...NAMED, "setkey SAVED_KEY_TUTORIAL1 true"]);
    const page = await context.newPage();
    await page.evaluateOnNewDocument(fillStorageOnDemand);
    await page.setViewport(PHONE);
    const own = []; // this page's console: the one warning of the refused copy is expected
    const g = new GamePage(page, PHONE, own);
    await g.goto(url);
    let d = await g.until("home", (x) => x.scene === "MainScene" && !x.transition && x.screen.isMenuEnabled
      && x.screen.isStatusEnabled && x.screen.frameCount > 25, 60000);
    await page.waitForFunction("window.tapstorySaveIdle()", { timeout: 30000, polling: 20 });
    const before = await savedFiles(page);
    const stamina = d.player.stamina;

    // The battle's stamina is saved into full storage.
    await page.evaluate(() => { window.storageFull = true; });
    await g.tap(...STAGE_BUTTON);
    await g.until("the stage panel", (x) => x.screen.stagePanel, 10000);
    await g.tap(...PANEL_START);
    d = await g.until("the stamina confirmation", (x) => x.popup && x.popup.buttons && x.popup.buttons.length === 2, 10000);
    await g.press(d.popup.buttons[1]);
    await page.waitForFunction(() => window.tapstorySaveMode() === "memory", { timeout: 10000, polling: 50 });
    assert.match(await noticeText(page), FULL_TEXT, "full storage: the page says the progress is kept in memory only");
    await page.click("#notice-ok");

    // The game plays on: the battle comes, its stamina spent, and later saves say nothing more.
    d = await g.until("the battle", (x) => x.scene === "BattleScene" && !x.transition && x.screen.canTouch, 30000);
    assert.strictEqual(d.store.SAVED_KEY_STAMINA, stamina - 1, "the battle took its stamina (in memory)");
    const exp = d.store.SAVED_KEY_EXP;
    for (let taps = 0; ; ++taps) {
      const x = await g.state();
      if (x.store.SAVED_KEY_EXP > exp) break;
      assert.ok(taps < 40, "no experience from 40 taps on enemies");
      const enemy = x.screen.enemies.find((e) => e.status === 0 && !e.fever);
      if (enemy) await g.tap(enemy.x, enemy.y + 10);
      await sleep(300);
    }
    assert.strictEqual(await noticeText(page), "", "said once");

    // IndexedDB holds the copy from before, whole.
    const after = await savedFiles(page);
    assert.deepStrictEqual(after, before, "the refused copy left nothing of itself in IndexedDB");
    assert.strictEqual(new Set(Object.values(after)).size, 1, "every file of the save is from one copy");
    assert.deepStrictEqual(own.filter((p) => !/cannot write to IndexedDB/.test(p)), [], "console problems");
    assert.strictEqual(own.length, 1, "one warning for the refused copy");
    await page.close();

    // The next start, with room again, loads the last whole save.
    const again = await GamePage.open(context, url, PHONE, problems);
    d = await again.until("home after the start", (x) => x.scene === "MainScene" && !x.transition, 30000);
    assert.strictEqual(d.player.stamina, stamina, "the next start has the stamina of the last whole save");
    assert.strictEqual(await again.page.evaluate(() => window.tapstorySaveMode()), "idb", "the next start saves again");
    await again.close();
    say("storage full while playing: plays on from memory, said once, the last whole save kept");
  } finally {
    await context.close().catch(() => {});
  }
}

module.exports = { storageFullMidGame };
