// The page build played in Debian's headless chromium through real input events, on an
// emulated phone (390 x 844, touch, pixel ratio 3) and then in a desktop window: the first
// launch names everyone through the page's text field (Chinese, as an IME commits it), home, a
// battle to the level-up, the chapter that follows, a reload on the same progress; the same save
// in a desktop window driven by the mouse. No console warning or error on the way.
//
// Usage: node run.js [SITE_DIR]   (default ../../build-web/site; exit status 0 when all passes)
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { serve, launch, tempProfile, GamePage, PHONE, DESKTOP, sleep } = require("./game");

const NAMES = { userName: "小明", charaAName: "小红", charaBName: "小蓝" };
const NAME_KEYS = { userName: "SAVED_KEY_USER_NAME", charaAName: "SAVED_KEY_CHARA_A_NAME", charaBName: "SAVED_KEY_CHARA_B_NAME" };
const STORY_TAP = [320, 700];
const STAGE_BUTTON = [320, 200], PANEL_START = [320, 340], PANEL_CANCEL = [320, 250];
const TUTORIAL_NEXT = [540, 500], TUTORIAL_CLOSE = [320, 135];
const START = Date.now();

function say(what) { console.log(`[${((Date.now() - START) / 1000).toFixed(1).padStart(6)} s] ${what}`); }

async function closeTutorial(g, tutorial) {
  for (let i = 0; i < tutorial.pages - 1; ++i) { await g.tap(...TUTORIAL_NEXT); await sleep(600); }
  await g.tap(...TUTORIAL_CLOSE);
  await g.until(`tutorial ${tutorial.id} to close`, (d) => !d.screen.tutorial, 5000);
  return tutorial.id;
}

// Reads the chapter on screen to its end, naming whoever is asked for; returns the names asked.
async function readChapter(g, chapter) {
  let d = await g.until("the story", (s) => s.scene === "StoryScene" && !s.transition, 30000);
  assert.strictEqual(d.screen.chapter, chapter, `chapter ${d.screen.chapter} on screen, not ${chapter}`);
  const asked = [];
  const end = Date.now() + 240000;
  while (Date.now() < end) {
    d = await g.state();
    if (d.scene !== "StoryScene" || d.screen.chapter !== chapter || (d.transition && d.screen.isEnding)) break;
    const s = d.screen, popup = d.popup;
    if (popup && popup.edit) {
      const field = popup.message.includes("主角") ? "userName"
        : popup.message.includes("喜欢的女性的姓名") && !popup.message.includes("过去") ? "charaAName" : "charaBName";
      asked.push(field);
      await g.typeName(NAMES[field]);
      await g.until("the name's confirmation", (x) => x.texts.some((t) => t.text === "确认" && t.shown > 0), 5000);
      await g.press("确认");
      const c = await g.until("the name to be stored", (x) => x.store[NAME_KEYS[field]] === NAMES[field], 5000);
      assert.ok(c.popup, "no popup after the name");
      await g.until("确定", (x) => x.texts.some((t) => t.text === "确定" && t.shown > 0), 5000);
      await g.press("确定");
      await g.until("the popup to close", (x) => !x.popup || !x.popup.message || x.popup.edit === false && !x.popup.message.includes(NAMES[field]), 5000);
      await sleep(300);
    } else if (popup) {
      await g.press("OK");
      await sleep(400);
    } else if (s.isNarrating || s.isChanging || s.isContinuing || s.storyState === 0 || d.transition) {
      await sleep(300);
    } else {
      await g.tap(...STORY_TAP);
      await sleep(250);
    }
  }
  say(`chapter ${chapter} read${asked.length ? ", names asked " + asked.join(", ") : ""}`);
  return asked;
}

async function homeReady(g) {
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    const d = await g.state();
    assert.strictEqual(d.scene, "MainScene", `not at home: ${d.scene}`);
    const s = d.screen;
    if (s.tutorial) { await closeTutorial(g, s.tutorial); continue; }
    if (!d.transition && s.isMenuEnabled && s.isStatusEnabled && s.frameCount > 25 && !d.popup) return d;
    await sleep(200);
  }
  throw new Error("the home screen never answered");
}

// From home into a battle, tapping enemies until the level-up; then on into the story.
async function battleToLevelUp(g) {
  await homeReady(g);
  await g.tap(...STAGE_BUTTON);
  await g.until("the stage panel", (d) => d.screen.stagePanel, 5000);
  await g.tap(...PANEL_START);
  const d = await g.until("the stamina confirmation", (x) => x.popup && x.popup.buttons && x.popup.buttons.length === 2, 5000);
  const stamina = d.player.stamina;
  await g.press(d.popup.buttons[1]);
  await g.until("the battle", (x) => x.scene === "BattleScene" && !x.transition, 15000);
  const spent = await g.state();
  assert.strictEqual(spent.store.SAVED_KEY_STAMINA, stamina - 1, "the battle did not cost one stamina");
  await g.until("the introduction to end", (x) => x.screen.canTouch || x.screen.tutorial, 20000);
  let taps = 0;
  const end = Date.now() + 180000;
  while (Date.now() < end) {
    const x = await g.state();
    const s = x.screen;
    if (s.tutorial) { await closeTutorial(g, s.tutorial); continue; }
    if (s.isLevelUp) break;
    const enemy = s.canTouch && s.enemies.find((e) => e.status === 0 && !e.fever);
    if (enemy) { await g.tap(enemy.x, enemy.y + 10); ++taps; }
    await sleep(150);
  }
  const up = await g.until("the level-up banner", (x) => x.screen.goStoryOnTap, 30000);
  say(`battle: level-up after ${taps} taps (exp ${up.player.exp} / ${up.player.needExp})`);
  await g.tap(320, 600);
}

const PROGRESS = ["userName", "charaAName", "charaBName", "storyId", "charaId", "battleLv", "exp", "needExp", "stamina"];
function progressOf(d) { return Object.fromEntries(PROGRESS.map((k) => [k, d.player[k]])); }

async function main() {
  const site = path.resolve(process.argv[2] || path.join(__dirname, "..", "..", "build-web", "site"));
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no site in ${site} (run scripts/web --no-serve)`);
  const { server, url } = await serve(site);
  const profile = tempProfile();
  const problems = [];
  let browser = await launch(profile);
  try {
    // --- A phone.
    const phone = await GamePage.open(browser, url, PHONE, problems);
    say(`phone page ready in ${phone.loadMs} ms`);
    let d = await phone.state();
    assert.strictEqual(d.scene, "StoryScene", "a first launch opens the story");
    assert.strictEqual(d.screen.chapter, 0, "a first launch opens chapter 0");
    const asked = await readChapter(phone, 0);
    assert.deepStrictEqual(asked, ["userName", "charaAName", "charaBName"], "the three names asked in order");
    d = await phone.until("home", (x) => x.scene === "MainScene" && !x.transition, 30000);
    for (const [field, key] of Object.entries(NAME_KEYS)) {
      assert.strictEqual(d.store[key], NAMES[field], `${field} not stored`);
      assert.strictEqual(d.player[field], NAMES[field], `${field} not kept`);
    }
    say("home after chapter 0, names kept");

    await battleToLevelUp(phone);
    await readChapter(phone, 1);
    d = await phone.until("home after chapter 1", (x) => x.scene === "MainScene" && !x.transition, 30000);
    assert.strictEqual(d.player.storyId, 1, "chapter 1 read: the story moved on");
    d = await homeReady(phone);
    const before = progressOf(d);
    say(`progress before the reload: ${JSON.stringify(before)}`);

    await phone.page.waitForFunction("window.tapstorySaveIdle()", { timeout: 10000 });
    await phone.reload();
    d = await phone.until("home after the reload", (x) => x.scene === "MainScene" && !x.transition, 30000);
    assert.deepStrictEqual(progressOf(d), before, "a reload keeps the progress");
    assert.strictEqual(await phone.page.evaluate(() => window.tapstorySaveMode()), "idb", "the save is in IndexedDB");
    say("reload: the same progress, home again");
    await phone.close();

    // --- A desktop window on the same save, driven by the mouse.
    const desk = await GamePage.open(browser, url, DESKTOP, problems);
    d = await desk.until("home on the desktop", (x) => x.scene === "MainScene" && !x.transition, 30000);
    assert.deepStrictEqual(progressOf(d), before, "the desktop window opens the same save");
    await homeReady(desk);
    await desk.tap(...STAGE_BUTTON);
    await desk.until("the stage panel by the mouse", (x) => x.screen.stagePanel, 5000);
    await desk.tap(...PANEL_CANCEL);
    await desk.until("the stage panel to close", (x) => !x.screen.stagePanel, 5000);
    say("desktop window: the same save, the mouse opens and closes the stage panel");
    await desk.close();

    assert.deepStrictEqual(problems, [], "console warnings or errors");
    say("browser tests passed");
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : e);
  process.exit(1);
});
