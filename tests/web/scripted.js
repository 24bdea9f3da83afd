// The page's scripted run (its address with ?script): the desktop runner's commands, one at a
// time, on the page's own save. The tests use it to play the page to a state, or to leave a save
// behind for the page played as usual.
"use strict";

const assert = require("assert");
const { PNG } = require("pngjs");
const { GamePage } = require("./game");

class PageRun {
  constructor(game) { this.game = game; this.page = game.page; }

  // Opens the scripted page and waits for its runner.
  static async open(page, url, viewport, problems) {
    const run = new PageRun(new GamePage(page, viewport, problems));
    await page.goto(url + "?script", { waitUntil: "load" });
    await run.ready();
    return run;
  }

  // Starts the page again on its save: a new run of the app.
  async reload() {
    await this.page.reload({ waitUntil: "load" });
    await this.ready();
  }

  ready() { return this.page.waitForFunction("window.tapstoryReady === true", { timeout: 90000, polling: 100 }); }

  async send(line) {
    const r = await this.page.evaluate((l) => window.tapstoryScript(l), line);
    assert.strictEqual(r.status, 0, `the page's runner refused "${line}": ${r.err}`);
    return r.out;
  }

  async dump() { return JSON.parse(await this.send("dump")); }

  // The picture a `shot NAME` took of the canvas.
  async picture(name) {
    const url = await this.page.evaluate((n) => window.tapstoryShot(n), name);
    assert.ok(url, `the page kept no picture "${name}"`);
    return PNG.sync.read(Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
  }

  // Waits until the page has copied its save into IndexedDB.
  saved() { return this.page.waitForFunction("window.tapstorySaveIdle()", { timeout: 30000, polling: 20 }); }
}

// Plays `lines` in a scripted page of the browser context `context` and leaves its save there;
// the page is closed (it no longer holds the save) when this returns.
async function leaveSave(context, url, viewport, problems, lines) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const run = await PageRun.open(page, url, viewport, problems);
  for (const line of lines) await run.send(line);
  await run.saved();
  await page.close();
}

// A player who has named everyone and is at home from the next start on.
const NAMED = ["set userName 小明", "set charaAName 小红", "set charaBName 小蓝"];

module.exports = { PageRun, leaveSave, NAMED };
