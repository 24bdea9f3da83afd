// The page build played in Debian's headless chromium through real input events, on an
// emulated phone (390 x 844, touch, pixel ratio 3) and then in a desktop window: the first
// launch names everyone through the page's text field (Chinese, as an IME commits it), home, a
// battle to the level-up, the chapter that follows, a reload on the same progress; the same save
// in a desktop window driven by the mouse; the offline cache (offline.js); assets on their way
// (loading.js). No console warning or error on the way.
//
// Usage: node run.js [SITE_DIR] [--tapstory FILE] [--report FILE]
//   SITE_DIR defaults to ../../build-web/site; exit status 0 when all passes. --tapstory is the
//   desktop game whose offscreen pictures the page's are compared with (../../build/tapstory by
//   default; pictures.js). --report writes the
//   measured figures (first load, first frame, the frame's work in fever time, memory) as
//   Markdown to FILE (docs/performance-web.md).
"use strict";

const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launch, tempProfile, GamePage, PHONE, DESKTOP, sleep } = require("./game");
const offline = require("./offline");
const loading = require("./loading");
const { pageDrawsAsDesktop } = require("./pictures");
const { followsResize } = require("./resize");
const { storageFullMidGame } = require("./storage");
const { dueRemindersShown } = require("./reminders");

const NAMES = { userName: "小明", charaAName: "小红", charaBName: "小蓝" };
const NAME_KEYS = { userName: "SAVED_KEY_USER_NAME", charaAName: "SAVED_KEY_CHARA_A_NAME", charaBName: "SAVED_KEY_CHARA_B_NAME" };
const STORY_TAP = [320, 700];
const STAGE_BUTTON = [320, 200], PANEL_START = [320, 340], PANEL_CANCEL = [320, 250];
const TUTORIAL_NEXT = [540, 500], TUTORIAL_CLOSE = [320, 135];
const START = Date.now();
// TAPSTORY_WEB_SHOTS=<folder>: keeps pictures of the run (the player's guide shows them).
const SHOTS = process.env.TAPSTORY_WEB_SHOTS || "";
async function keep(g, name) {
  if (SHOTS) await g.page.screenshot({ path: path.join(SHOTS, name), type: "jpeg", quality: 80 });
}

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
  const end = Date.now() + 600000;
  while (Date.now() < end) {
    d = await g.state();
    if (d.scene !== "StoryScene" || d.screen.chapter !== chapter || (d.transition && d.screen.isEnding)) break;
    const s = d.screen, popup = d.popup;
    if (popup && popup.edit) {
      const field = popup.message.includes("主角") ? "userName"
        : popup.message.includes("喜欢的女性的姓名") && !popup.message.includes("过去") ? "charaAName" : "charaBName";
      asked.push(field);
      // Enter in the field confirms the name, as the popup's 确认 does.
      await g.typeName(NAMES[field], field === "userName" ? () => keep(g, "web-name-entry.jpg") : null);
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
  assert.ok(Date.now() < end, `chapter ${chapter} did not end: ${JSON.stringify(d).slice(0, 1500)}`);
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
  let taps = 0, fevers = 0, feverStats = null, inFever = false;
  const end = Date.now() + 240000;
  while (Date.now() < end) {
    const x = await g.state();
    const s = x.screen;
    if (s.tutorial) { await closeTutorial(g, s.tutorial); continue; }
    // The frame's own work while fever time runs (its hearts fill the screen).
    if (s.feverTimer > 0 && !inFever) { inFever = true; await g.page.evaluate(() => window.tapstoryFrameStatsReset()); }
    if (inFever && (s.feverTimer <= 0 || s.isLevelUp)) {
      inFever = false;
      feverStats = await g.page.evaluate(() => window.tapstoryFrameStats());
    }
    if (s.isLevelUp) break;
    const fever = s.canTouch && s.feverTimer === 0 && s.enemies.find((e) => e.status === 0 && e.fever);
    const enemy = fever || (s.canTouch && s.enemies.find((e) => e.status === 0 && !e.fever));
    if (enemy) {
      await g.tap(enemy.x, enemy.y + 10);
      if (fever) { ++fevers; await sleep(1200); } else ++taps;
    }
    await sleep(150);
  }
  const up = await g.until("the level-up banner", (x) => x.screen.goStoryOnTap, 30000);
  say(`battle: level-up after ${taps} taps and ${fevers} fever enemies (exp ${up.player.exp} / ${up.player.needExp})`
    + (feverStats ? `; fever frames ${feverStats.frames}, work median ${feverStats.median} ms, p99 ${feverStats.p99} ms` : ""));
  await g.tap(320, 600);
  return feverStats;
}

async function noticeText(g) {
  return g.page.evaluate(() => {
    const n = document.getElementById("notice");
    return n.hidden ? "" : document.getElementById("notice-text").textContent;
  });
}

// The save across tabs, restarts, a tab closed while saving, and a browser that refuses storage.
async function saveChecks(url, profile, progress, problems, current, replace) {
  // Two tabs: the first writes; the second is told, and reads the same save.
  const first = await GamePage.open(current(), url, PHONE, problems);
  const second = await GamePage.open(current(), url, PHONE, problems);
  assert.strictEqual(await first.page.evaluate(() => window.tapstorySaveMode()), "idb", "the first tab writes");
  assert.strictEqual(await second.page.evaluate(() => window.tapstorySaveMode()), "readonly", "the second tab only reads");
  assert.match(await noticeText(second), /另一个标签页/, "the second tab says that another tab has the game");
  assert.strictEqual(await noticeText(first), "", "the first tab says nothing");
  let d = await second.until("home in the second tab", (x) => x.scene === "MainScene" && !x.transition, 30000);
  sameProgress(d, progress, "the second tab reads the same save");
  await second.page.click("#notice-ok");
  assert.strictEqual(await noticeText(second), "", "the notice closes");
  // A battle's stamina spent in the read-only tab is not written back.
  await homeReady(second);
  await second.tap(...STAGE_BUTTON);
  await second.until("the stage panel", (x) => x.screen.stagePanel, 5000);
  await second.tap(...PANEL_START);
  const c = await second.until("the stamina confirmation", (x) => x.popup && x.popup.buttons && x.popup.buttons.length === 2, 5000);
  await second.press(c.popup.buttons[1]);
  await second.until("the battle in the second tab", (x) => x.scene === "BattleScene", 15000);
  await second.close();
  await first.reload();
  d = await first.until("home in the first tab", (x) => x.scene === "MainScene" && !x.transition, 30000);
  sameProgress(d, progress, "the read-only tab wrote nothing");
  say("two tabs: one writes, the other is told and writes nothing");

  // A tab closed in the middle of saving: the next start finds a whole save.
  await homeReady(first);
  await first.tap(...STAGE_BUTTON);
  await first.until("the stage panel", (x) => x.screen.stagePanel, 5000);
  await first.tap(...PANEL_START);
  const p = await first.until("the stamina confirmation", (x) => x.popup && x.popup.buttons && x.popup.buttons.length === 2, 5000);
  // Watched from before the press: on a busy machine the copy may begin and end while the press
  // is still making sure of its tap.
  const saving = first.page.waitForFunction("!window.tapstorySaveIdle()", { timeout: 20000, polling: 1 });
  await first.press(p.popup.buttons[1]);
  await saving;
  await first.page.close({ runBeforeUnload: false });
  const spent = { ...progress, stamina: progress.stamina - 1 };

  // The browser restarted on the same profile.
  await current().close();
  replace(await launch(profile));
  const again = await GamePage.open(current(), url, PHONE, problems);
  d = await again.until("the game after the restart", (x) => (x.scene === "MainScene" || x.scene === "BattleScene") && !x.transition, 30000);
  // Stamina comes back with the wall clock: the rest of the progress is the one saved before,
  // and a damaged store would have said so in the console (problems).
  const now = progressOf(d);
  const steady = (x) => JSON.stringify({ ...x, stamina: 0 });
  assert.strictEqual(steady(now), steady(progress), "after a close while saving and a restart: the whole save");
  assert.ok(now.stamina >= spent.stamina, `stamina ${now.stamina} after the restart`);
  say(`browser restart after a tab closed while saving: a whole save (stamina ${now.stamina})`);
  await again.close();

  // Storage refused: the game plays from memory and says so once.
  const refused = await current().newPage();
  await refused.evaluateOnNewDocument(() => {
    Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("refused", "SecurityError"); } });
  });
  await refused.setViewport(PHONE);
  const r = new GamePage(refused, PHONE, problems);
  await refused.goto(url, { waitUntil: "load" });
  await r.ready();
  assert.strictEqual(await refused.evaluate(() => window.tapstorySaveMode()), "memory", "no storage: memory");
  assert.match(await noticeText(r), /内存/, "no storage: the page says the game plays from memory");
  await refused.click("#notice-ok");
  d = await r.until("the story without storage", (x) => x.scene === "StoryScene" && !x.transition, 30000);
  await sleep(1500);
  assert.strictEqual(await noticeText(r), "", "said once");
  say("storage refused: plays from memory, said once");
  await refused.close();
}

// The page hidden (tab switched, phone locked) and shown again. The browser is told through the
// page's visibility, as a switched tab tells it.
async function setHidden(g, hidden) {
  await g.page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

async function hiddenAndShown(g) {
  await homeReady(g);
  await setHidden(g, true);
  const d = await g.until("the background sequence", (x) => x.background, 5000);
  const frame = d.frame;
  await sleep(500);
  const still = await g.state();
  assert.strictEqual(still.frame, frame, "frames stop while the page is hidden");
  assert.strictEqual((await g.page.evaluate(() => window.tapstoryReminders())).length, 4,
    "four reminders kept on the way to the background");
  assert.strictEqual(await g.page.evaluate(() => window.tapstoryAudioState().music), "", "the music stops");
  await setHidden(g, false);
  const back = await g.until("the foreground sequence", (x) => !x.background && x.frame > frame + 10, 5000);
  assert.strictEqual(back.scene, "MainScene", "shown again on the same screen");
  say("hidden and shown: background (frames stop, four reminders) and foreground sequences");
}

const PROGRESS = ["userName", "charaAName", "charaBName", "storyId", "charaId", "battleLv", "exp", "needExp", "stamina"];
function progressOf(d) { return Object.fromEntries(PROGRESS.map((k) => [k, d.player[k]])); }
// The progress of `d` is the `saved` one; stamina may have come back with the clock meanwhile
// (a point every 300 s of real time, which a slow run can take).
function sameProgress(d, saved, what) {
  const now = progressOf(d);
  assert.deepStrictEqual({ ...now, stamina: saved.stamina }, saved, what);
  assert.ok(now.stamina >= saved.stamina, `${what}: stamina ${now.stamina}, saved ${saved.stamina}`);
}

async function memory(g) {
  return g.page.evaluate(() => ({
    wasm: typeof HEAP8 !== "undefined" ? HEAP8.length : 0,
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
}

function writeReport(file, m) {
  const mb = (b) => (b / 1048576).toFixed(2);
  const rows = Object.entries(m.firstLoad).sort((a, b) => b[1] - a[1]).map(([p, b]) => `| ${p} | ${mb(b)} |`);
  const mem = m.memory.map(([when, x]) => `| ${when} | ${mb(x.wasm)} | ${mb(x.js)} |`);
  const total = Object.values(m.firstLoad).reduce((a, b) => a + b, 0);
  const f = m.fever;
  const steps = [["page", "page.js runs (the page and its style fetched)"], ["wasm compiled", "the game's code compiled (streaming, while it downloads)"],
    ["assets fetched", "the first package downloaded"], ["assets unpacked", "the first package unpacked into the page's files"],
    ["runtime", "the runtime ready (the save folder read from IndexedDB)"],
    ["engine", "the engine started: the canvas's WebGL, the store opened, settings read"],
    ["first screen built", "the launch: the save loaded, the fonts opened, the first screen built"],
    ["first frame", "the first frame drawn"]];
  const marks = steps.filter(([k]) => m.marks[k] !== undefined).map(([k, what]) => `| ${what} | ${m.marks[k].toFixed(0)} |`);
  const text = `# Performance in the browser

Measured by \`node tests/web/run.js --report docs/performance-web.md\` (the browser tests' own run)
in Debian's headless chromium ${m.browser} with software WebGL (SwiftShader), on an emulated phone
(390 x 844, pixel ratio 3), served gzip-compressed from localhost. ${m.when}, on ${m.machine}.
The desktop's figures are in [performance.md](performance.md).

| what | figure | budget |
|---|---|---|
| first load, compressed as served | ${mb(total)} MB | 8 MB |
| navigation to the first drawn frame | ${m.firstFrame.toFixed(0)} ms | 2000 ms |
| frame's own work in fever time, median | ${f ? f.median.toFixed(2) + " ms" : "no fever time reached"} | 4 ms |
| frame's own work in fever time, 99th percentile | ${f ? f.p99.toFixed(2) + " ms" : "-"} | |
| frames measured in fever time | ${f ? f.frames : 0} | |

The frame's work is logic and drawing of each refresh that stepped game frames (from
\`performance.now\`, through \`window.tapstoryFrameStats()\`); the GPU's own time is not in it.

## First load, by file (MB compressed)

What the server sent before the first frame was drawn. The second asset package (later.data),
the offline cache's small files and the sounds come after it.

| file | MB |
|---|---|
${rows.join("\n")}

## Where the time to the first frame goes (ms from navigation)

From the page's performance marks (\`window.tapstoryLoadMarks()\`) on the first visit.

| step | ms |
|---|---|
${marks.join("\n")}

Most of the engine's start is SDL's window and its opengles2 renderer on the software WebGL
(SwiftShader), and it moves most with the machine's load.

## Memory along the run (MB)

| when | WebAssembly memory | JavaScript heap |
|---|---|---|
${mem.join("\n")}
`;
  // What follows the mark is the benchmarks' (tests/web/bench.js): kept as it is.
  const MARK = "<!-- end of the browser test's figures: written by tests/web/run.js --report -->\n";
  const old = fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
  const rest = old.includes(MARK) ? old.slice(old.indexOf(MARK) + MARK.length) : "";
  fs.writeFileSync(file, text + "\n" + MARK + rest);
}

async function main() {
  const args = process.argv.slice(2);
  const reportAt = args.indexOf("--report");
  const reportFile = reportAt >= 0 ? args.splice(reportAt, 2)[1] : null;
  const tapstoryAt = args.indexOf("--tapstory");
  const tapstory = path.resolve(tapstoryAt >= 0 ? args.splice(tapstoryAt, 2)[1] : path.join(__dirname, "..", "..", "build", "tapstory"));
  const site = path.resolve(args[0] || path.join(__dirname, "..", "..", "build-web", "site"));
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no site in ${site} (run scripts/web --no-serve)`);
  const served = await serve(site);
  const { server, url } = served;
  const measured = { memory: [], when: new Date().toISOString().slice(0, 10) };
  const profile = tempProfile();
  const problems = [];
  let browser = await launch(profile);
  try {
    // --- A phone.
    const phone = await GamePage.open(browser, url, PHONE, problems);
    say(`phone page ready in ${phone.loadMs} ms`);
    // What the server sent before the first frame was drawn (the rest of the assets and the
    // offline cache's small files come after it).
    const first = await phone.page.evaluate(() => ({ ...window.tapstoryLoadMarks(), origin: performance.timeOrigin,
      frame: window.tapstoryFrameStats().firstFrame }));
    measured.firstFrame = first.frame;
    measured.marks = first;
    measured.machine = `${os.cpus().length} cores with a load average of ${os.loadavg()[0].toFixed(1)} (other work of the machine)`;
    measured.firstLoad = {};
    for (const r of served.responses.filter((x) => x.at <= first.origin + first.frame))
      measured.firstLoad[r.path] = (measured.firstLoad[r.path] || 0) + r.bytes;
    measured.browser = (await browser.version()).replace(/^[^/]*\//, "");
    await offline.firstVisit(served, phone, say);
    measured.memory.push(["first launch", await memory(phone)]);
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
    await homeReady(phone);
    await keep(phone, "web-phone-home.jpg");
    measured.memory.push(["home after chapter 0", await memory(phone)]);

    measured.fever = await battleToLevelUp(phone);
    measured.memory.push(["after the battle", await memory(phone)]);
    await readChapter(phone, 1);
    d = await phone.until("home after chapter 1", (x) => x.scene === "MainScene" && !x.transition, 30000);
    assert.strictEqual(d.player.storyId, 1, "chapter 1 read: the story moved on");
    d = await homeReady(phone);
    const before = progressOf(d);
    measured.memory.push(["home after chapter 1", await memory(phone)]);
    say(`progress before the reload: ${JSON.stringify(before)}`);

    await hiddenAndShown(phone);
    await phone.page.waitForFunction("window.tapstorySaveIdle()", { timeout: 10000 });
    await phone.reload();
    d = await phone.until("home after the reload", (x) => x.scene === "MainScene" && !x.transition, 30000);
    sameProgress(d, before, "a reload keeps the progress");
    assert.strictEqual(await phone.page.evaluate(() => window.tapstorySaveMode()), "idb", "the save is in IndexedDB");
    say("reload: the same progress, home again");
    await phone.close();

    // --- A desktop window on the same save, driven by the mouse.
    const desk = await GamePage.open(browser, url, DESKTOP, problems);
    d = await desk.until("home on the desktop", (x) => x.scene === "MainScene" && !x.transition, 30000);
    sameProgress(d, before, "the desktop window opens the same save");
    await homeReady(desk);
    await desk.tap(...STAGE_BUTTON);
    await desk.until("the stage panel by the mouse", (x) => x.screen.stagePanel, 5000);
    await desk.tap(...PANEL_CANCEL);
    await desk.until("the stage panel to close", (x) => !x.screen.stagePanel, 5000);
    say("desktop window: the same save, the mouse opens and closes the stage panel");
    await keep(desk, "web-desktop-home.jpg");
    await desk.close();

    await saveChecks(url, profile, before, problems, () => browser, (b) => { browser = b; });
    // Stamina comes back with the wall clock: the rest of the progress is the save's.
    const steadyOf = (x) => ({ ...progressOf(x), stamina: 0 });
    await offline.offlineChecks(browser, served, url, problems, steadyOf, { ...before, stamina: 0 }, say);
    await loading.changeWaitsForTheRest(browser, served, url, problems, say);
    await loading.wholeFontsForARareName(browser, served, url, problems, say);
    // --- The page's pictures against the desktop's, on a browser context of their own (after
    // the first visit's counts of what the server sent).
    await pageDrawsAsDesktop({ browser, url, tapstory, problems, say, keepDir: path.join(site, "..", "pictures") });
    say("pictures: home, a popup, a battle and the story drawn as the desktop draws them");
    // --- Resizing, full storage and reminders, each on a context of its own with a save left
    // by a scripted run.
    await followsResize({ browser, url, problems, say });
    await storageFullMidGame({ browser, url, problems, say });
    await dueRemindersShown({ browser, url, problems, say });

    assert.deepStrictEqual(problems, [], "console warnings or errors");
    if (reportFile) { writeReport(reportFile, measured); say(`figures written to ${reportFile}`); }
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
