// Driving the page build in Debian's chromium: the site served from a folder, the browser
// started headless on a profile folder, and a page of the game that taps, types and reads the
// game's state dump (window.tapstoryState) as a player's test would.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
  ".json": "application/json", ".ttf": "font/ttf",
};

// The site folder over HTTP on 127.0.0.1, gzip-compressed as a static host would serve it (each
// file compressed once, before the first request, as a host keeps its compressed copies);
// counts the bytes sent (compressed) by path, and logs each response (path, bytes, when: ms since
// the epoch) in `responses`. `offline()` makes it refuse every request, `online()` serve again;
// `rewrite(fn)` serves fn(path, bytes) in place of each file's bytes from then on; `hold(path)`
// keeps the answers to `path` back until `release(path)`.
function serve(root) {
  const holds = new Map(); // path -> answers kept back
  const sent = new Map();
  const responses = [];
  let refusing = false;
  let rewrite = null;
  const cache = new Map(); // path -> gzip of the file
  (function compress(dir, at) {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, e.name);
      if (e.isDirectory()) compress(full, at + e.name + "/");
      else if (e.isFile()) cache.set(at + e.name, zlib.gzipSync(fs.readFileSync(full), { level: 6 }));
    }
  })(root, "/");
  if (cache.has("/index.html")) cache.set("/", cache.get("/index.html"));
  const server = http.createServer((req, res) => {
    if (refusing) { req.socket.destroy(); return; }
    const at = Date.now();
    const url = new URL(req.url, "http://localhost");
    if (holds.has(url.pathname)) { holds.get(url.pathname).push(() => answer(req, res, url, at)); return; }
    answer(req, res, url, at);
  });
  function answer(req, res, url, at) {
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(path.resolve(root))) { res.writeHead(403); res.end(); return; }
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      if (rewrite) body = rewrite(url.pathname, body);
      const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      let out = body;
      if (gzip) {
        const key = url.pathname;
        if (!cache.has(key)) cache.set(key, zlib.gzipSync(body, { level: 6 }));
        out = cache.get(key);
      }
      sent.set(url.pathname, (sent.get(url.pathname) || 0) + out.length);
      responses.push({ path: url.pathname, bytes: out.length, at });
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": out.length, "Cache-Control": "no-cache",
        ...(gzip ? { "Content-Encoding": "gzip" } : {}),
      });
      res.end(out);
    });
  }
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    resolve({ server, sent, responses, url: `http://127.0.0.1:${server.address().port}/`,
      offline() { refusing = true; }, online() { refusing = false; },
      rewrite(fn) { rewrite = fn; cache.clear(); },
      hold(p) { if (!holds.has(p)) holds.set(p, []); },
      release(p) { const kept = holds.get(p) || []; holds.delete(p); kept.forEach((go) => go()); } });
  }));
}

// Debian's chromium: TAPSTORY_CHROMIUM, else the first chromium on PATH.
function chromiumPath() {
  if (process.env.TAPSTORY_CHROMIUM) return process.env.TAPSTORY_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try { return execFileSync("which", [name], { encoding: "utf8" }).trim(); } catch (e) { /* next */ }
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set TAPSTORY_CHROMIUM)");
}

function launch(profile) {
  const args = ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-default-apps", "--disable-sync",
    "--no-first-run", "--no-default-browser-check", "--disable-features=Translate,MediaRouter",
    "--autoplay-policy=user-gesture-required", "--window-size=1280,800"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir: profile, args,
    defaultViewport: null, protocolTimeout: 120000 });
}

function tempProfile() { return fs.mkdtempSync(path.join(os.tmpdir(), "tapstory-web-")); }

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// One page of the game. Every console warning or error and every uncaught error is kept in
// `problems` (the tests expect none).
class GamePage {
  constructor(page, viewport, problems) {
    this.page = page;
    this.viewport = viewport;
    this.problems = problems;
    this.touch = viewport.hasTouch;
    page.on("console", (m) => {
      if (m.type() === "warn" || m.type() === "warning" || m.type() === "error")
        problems.push(`console.${m.type()}: ${m.text()}`);
    });
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  }

  static async open(browser, url, viewport, problems) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const g = new GamePage(page, viewport, problems);
    // Browser-side warnings (interventions, deprecations) come through the Log domain.
    const cdp = await page.createCDPSession();
    g.cdp = cdp;
    await cdp.send("Log.enable");
    cdp.on("Log.entryAdded", ({ entry }) => {
      if (entry.level === "warning" || entry.level === "error")
        problems.push(`browser ${entry.level} (${entry.source}): ${entry.text}`);
    });
    await g.goto(url);
    return g;
  }

  async goto(url) {
    const t0 = Date.now();
    await this.page.goto(url, { waitUntil: "load" });
    await this.ready();
    this.loadMs = Date.now() - t0;
  }

  async ready() {
    await this.page.waitForFunction("window.tapstoryReady === true && window.tapstoryState() !== null"
      + " && window.tapstoryState().frame > 2", { timeout: 90000, polling: 100 });
  }

  async reload() {
    await this.page.reload({ waitUntil: "load" });
    await this.ready();
  }

  state() { return this.page.evaluate(() => window.tapstoryState()); }

  // A design point (640 x 1136, origin lower left) to CSS pixels of the page, through the
  // letterbox the game draws in.
  async toPage(x, y) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    const s = Math.min(r.width / 640, r.height / 1136);
    return { x: r.left + (r.width - 640 * s) / 2 + x * s, y: r.top + (r.height - 1136 * s) / 2 + (1136 - y) * s };
  }

  async tap(x, y) {
    const p = await this.toPage(x, y);
    if (this.touch) await this.page.touchscreen.tap(p.x, p.y);
    else await this.page.mouse.click(p.x, p.y);
  }

  // Taps the popup button labelled `text` until its popup has gone: a tap that comes while the
  // popup is still opening (a slow machine draws few frames a second) may not reach the button.
  async press(text) {
    const shown = (d) => d.texts.find((e) => e.text === text && e.shown > 0);
    for (let attempt = 0; attempt < 4; ++attempt) {
      const d = await this.state();
      const t = shown(d);
      if (!t) {
        if (attempt > 0) return;
        throw new Error(`no "${text}" on screen (${d.scene}): ${d.texts.map((e) => e.text).join(" | ")}`);
      }
      await this.tap(t.x, t.y);
      const end = Date.now() + 2500;
      while (Date.now() < end) {
        await sleep(100);
        if (!shown(await this.state())) return;
      }
    }
    throw new Error(`"${text}" was tapped four times and is still on screen`);
  }

  async until(what, test, limitMs = 30000, stepMs = 100) {
    const end = Date.now() + limitMs;
    let d;
    while (Date.now() < end) {
      d = await this.state();
      if (test(d)) return d;
      await sleep(stepMs);
    }
    throw new Error(`waited ${limitMs} ms for ${what}; on ${d && d.scene}: ${JSON.stringify(d && d.screen).slice(0, 600)}`);
  }

  // Types `text` into the page's text field as an IME would (a composition, then its commit)
  // and confirms it with Enter; `typed` (if any) runs before the Enter.
  async typeName(text, typed) {
    await this.page.waitForSelector("#name-field:not([hidden])", { timeout: 10000 });
    await this.page.focus("#name-field");
    await this.page.evaluate(() => { document.getElementById("name-field").value = ""; });
    await this.cdp.send("Input.imeSetComposition", { text: "pinyin", selectionStart: 6, selectionEnd: 6 });
    await this.cdp.send("Input.insertText", { text });
    if (typed) await typed();
    await this.page.keyboard.press("Enter");
  }

  shot(file) { return this.page.screenshot({ path: file }); }
  close() { return this.page.close(); }
}

module.exports = { serve, launch, tempProfile, GamePage, PHONE, DESKTOP, sleep };
