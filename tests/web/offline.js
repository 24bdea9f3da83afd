// The offline cache (web/sw.js) in Debian's chromium: the first visit downloads the build once
// (the page keeps its own downloads; the worker fetches only the small files), a start with the
// network off opens home on the same save, and a new build's stamp replaces the cache.
"use strict";

const assert = require("assert");
const { GamePage, PHONE, sleep } = require("./game");

const LARGE = ["/tapstory.wasm", "/first.data", "/first.json", "/later.data", "/later.json"];
const SMALL = ["/", "/page.js", "/page.css", "/tapstory.js", "/manifest.webmanifest"];

async function waitFor(what, test, limitMs = 60000) {
  const end = Date.now() + limitMs;
  while (Date.now() < end) {
    const v = await test();
    if (v) return v;
    await sleep(200);
  }
  throw new Error(`waited ${limitMs} ms for ${what}`);
}

// The page's caches and the paths each holds.
function cachesOf(g) {
  return g.page.evaluate(async () => {
    const out = {};
    for (const k of await caches.keys())
      out[k] = (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname);
    return out;
  });
}

function stampOf(g) {
  return g.page.evaluate(() => document.querySelector('meta[name="tapstory-build"]').content);
}

// Until the worker of the build on show is active and its cache holds the whole build. A newer
// build's worker may take a minute to come: the browser checks a worker's script again only so
// often.
async function cached(g, limitMs = 60000) {
  const stamp = await stampOf(g);
  const name = "tapstory-" + stamp;
  await g.page.waitForFunction("window.tapstoryAssetsIn()", { timeout: 120000, polling: 200 });
  return waitFor(`the offline cache ${name}`, async () => {
    const active = await g.page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && r.active.state === "activated");
    });
    const all = await cachesOf(g);
    const held = all[name] || [];
    const whole = [...LARGE, ...SMALL].every((p) => held.includes(p));
    return active && whole && Object.keys(all).length === 1 ? { name, all } : null;
  }, limitMs);
}

// On the first visit of a fresh profile: every large file of the build came once from the server.
async function firstVisit(served, g, say) {
  await cached(g);
  for (const p of LARGE) {
    const times = served.responses.filter((r) => r.path === p).length;
    assert.strictEqual(times, 1, `${p} downloaded ${times} times on the first visit`);
  }
  say("offline cache: the first visit downloaded each large file once and the cache holds the build");
}

// The network off: the page starts from the offline cache, to home on the same save.
async function startOffline(browser, served, url, problems, progressOf, progress) {
  served.offline();
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  await page.setOfflineMode(true);
  const g = new GamePage(page, PHONE, problems);
  const before = served.responses.length;
  try {
    await page.goto(url, { waitUntil: "load" });
    await g.ready();
    const d = await g.until("home with the network off", (x) => x.scene === "MainScene" && !x.transition, 60000);
    assert.deepStrictEqual(progressOf(d), progress, "offline: the same save");
    assert.strictEqual(await page.evaluate(() => window.tapstorySaveMode()), "idb", "offline: the save is still written");
    await page.waitForFunction("window.tapstoryAssetsIn()", { timeout: 60000, polling: 200 });
    assert.strictEqual(served.responses.length, before, "nothing came from the server while it was off");
  } finally {
    await page.setOfflineMode(false).catch(() => {});
    served.online();
  }
  return g;
}

// Offline start on the save, then a new build (another stamp): its worker replaces the cache,
// and the game still starts offline.
async function offlineChecks(browser, served, url, problems, progressOf, progress, say) {
  let g = await startOffline(browser, served, url, problems, progressOf, progress);
  const old = await stampOf(g);
  await g.close();
  say("offline start: home on the same save, nothing from the server");

  const stamp = old.split("").reverse().join("");
  served.rewrite((path, body) => (path === "/sw.js" || path === "/" || path === "/index.html"
    ? Buffer.from(body.toString("utf8").split(old).join(stamp)) : body));
  g = await GamePage.open(browser, url, PHONE, problems);
  assert.strictEqual(await stampOf(g), stamp, "the new build's page");
  const { all } = await cached(g, 240000);
  assert.deepStrictEqual(Object.keys(all), ["tapstory-" + stamp], "the old build's cache is gone");
  await g.close();
  say("a new build's stamp: its worker replaced the cache");

  g = await startOffline(browser, served, url, problems, progressOf, progress);
  assert.strictEqual(await stampOf(g), stamp, "offline: the new build starts");
  await g.close();
  say("offline start after the update: the new build, home on the same save");
}

module.exports = { firstVisit, offlineChecks };
