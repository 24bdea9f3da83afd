// Reminders in the page: the page cannot show one while it is closed, so the game keeps them in
// its save and the page shows, when it starts, the latest one that came due meanwhile, once, as a
// notification, when the player has allowed notifications; none when they are denied.
"use strict";

const assert = require("assert");
const { GamePage, PHONE } = require("./game");
const { leaveSave, NAMED } = require("./scripted");

// Every notification the page makes is written down before the browser's own is made.
function recordNotifications() {
  window.shownNotifications = [];
  const Browser = window.Notification;
  window.Notification = class extends Browser {
    constructor(title, options) {
      window.shownNotifications.push({ title, body: options && options.body });
      super(title, options);
    }
  };
}

async function shown(g) { return g.page.evaluate(() => window.shownNotifications); }

async function dueRemindersShown({ browser, url, problems, say }) {
  const context = await browser.createBrowserContext();
  try {
    // A player in the story left the game: the four reminders were kept, on the runner's clock
    // (1 January 2026), so all of them have come due by now.
    await leaveSave(context, url, PHONE, problems, [...NAMED, "set storyId 1", "set charaId 1", "background"]);
    const origin = new URL(url).origin;

    await context.overridePermissions(origin, []);
    const page = await context.newPage();
    await page.evaluateOnNewDocument(recordNotifications);
    await page.setViewport(PHONE);
    const g = new GamePage(page, PHONE, problems);
    await g.goto(url);
    assert.strictEqual(await page.evaluate(() => Notification.permission), "denied");
    const kept = JSON.parse(await page.evaluate(() => FS.readFile("/save/reminders.json", { encoding: "utf8" }))).reminders;
    assert.strictEqual(kept.length, 4, "four reminders kept in the save");
    const now = Date.now() / 1000;
    const latest = kept.filter((r) => r.fireAt <= now).sort((a, b) => a.fireAt - b.fireAt).pop();
    assert.ok(latest, "a reminder has come due");
    await g.until("home", (d) => d.scene === "MainScene" && !d.transition, 30000);
    assert.deepStrictEqual(await shown(g), [], "notifications denied: none shown");
    say("reminders: notifications denied, a due reminder is not shown");

    await context.overridePermissions(origin, ["notifications"]);
    await g.reload();
    assert.strictEqual(await page.evaluate(() => Notification.permission), "granted");
    assert.deepStrictEqual(await shown(g), [{ title: "tapstory", body: latest.text }], "the latest due reminder is shown");
    await g.reload();
    assert.deepStrictEqual(await shown(g), [], "a reminder is shown once");
    say(`reminders: notifications allowed, the latest due reminder shown once ("${latest.text}")`);
    await page.close();
  } finally {
    await context.close().catch(() => {});
  }
}

module.exports = { dueRemindersShown };
