// Assets on their way in Debian's chromium: a scene change waits for the second package (the
// screen on show stays under the loading notice), and a name with a character that the page's
// cut fonts lack waits for the whole faces, which the game then draws it with in the same
// session, without a missing glyph; the next start has the whole faces from the beginning.
"use strict";

const assert = require("assert");
const { GamePage, PHONE, sleep } = require("./game");

const STAGE_BUTTON = [320, 200], PANEL_START = [320, 340];
const RARE_NAME = "小喆"; // 喆 is not among GB 2312's hanzi nor in the game's texts
const UNDRAWABLE_NAME = "小😀"; // no face of the game has the emoji, whole or cut
const STORY_TAP = [320, 700];
const WHOLE = ["/fonts/rounded-mplus-1c-medium.ttf", "/fonts/rounded-mplus-1c-heavy.ttf"];

function loadingShown(g) {
  return g.page.evaluate(() => {
    const l = document.getElementById("loading");
    return !l.hidden && l.classList.contains("over");
  });
}

// A returning player at home while the second package is held back by the server: the battle
// (one stamina) waits for it, then opens; no screen was built without its pictures (that would
// have warned).
async function changeWaitsForTheRest(browser, served, url, problems, say) {
  served.hold("/later.data");
  let g;
  try {
    g = await GamePage.open(browser, url, PHONE, problems);
    await g.until("home", (x) => x.scene === "MainScene" && !x.transition && x.screen.isMenuEnabled && !x.popup
      && !x.screen.tutorial && x.screen.frameCount > 25, 30000);
    assert.strictEqual(await g.page.evaluate(() => window.tapstoryAssetsIn()), false, "the rest is held back");
    await g.tap(...STAGE_BUTTON);
    await g.until("the stage panel", (x) => x.screen.stagePanel, 5000);
    await g.tap(...PANEL_START);
    const c = await g.until("the stamina confirmation", (x) => x.popup && x.popup.buttons && x.popup.buttons.length === 2, 5000);
    await g.press(c.popup.buttons[1]);
    await g.page.waitForFunction(() => {
      const l = document.getElementById("loading");
      return !l.hidden && l.classList.contains("over");
    }, { timeout: 10000, polling: 100 });
    const frame = (await g.state()).frame;
    await g.until("frames to go on under the notice", (x) => x.frame > frame + 60, 20000);
    const d = await g.state();
    assert.strictEqual(d.scene, "MainScene", "home stays while the rest is on its way");
    assert.ok(!d.transition, "no fade while the rest is on its way");
    await g.tap(...STAGE_BUTTON);
    await sleep(500);
    assert.strictEqual((await g.state()).screen.stagePanel, d.screen.stagePanel, "the notice takes the touch");
  } finally {
    served.release("/later.data");
  }
  await g.until("the battle once the rest is in", (x) => x.scene === "BattleScene" && !x.transition, 60000);
  assert.strictEqual(await loadingShown(g), false, "the notice has gone");
  await g.close();
  say("a scene change waits for the rest of the assets under the loading notice, then runs");
}

// On a fresh profile (a browser context of its own): the opening chapter to its first name, first
// refused for a letter no face has, then taken with one only the whole faces have.
async function wholeFontsForARareName(browser, served, url, problems, say) {
  const context = await browser.createBrowserContext();
  try {
    const g = await GamePage.open(context, url, PHONE, problems);
    assert.strictEqual(await g.page.evaluate(() => window.tapstoryFonts()), "first", "a first start has the cut faces");
    const end = Date.now() + 300000;
    let d;
    for (;;) {
      assert.ok(Date.now() < end, "no name was asked for in the opening chapter");
      d = await g.state();
      if (d.popup && d.popup.edit) break;
      const s = d.screen;
      if (d.popup) await g.press("OK");
      else if (!(s.isNarrating || s.isChanging || s.isContinuing || s.storyState === 0 || d.transition)) await g.tap(...STORY_TAP);
      await sleep(300);
    }
    const before = served.responses.length;
    // A name no face can draw: refused with a reason, and the whole faces are not fetched for it.
    await g.typeName(UNDRAWABLE_NAME);
    d = await g.until("the name refused with a reason", (x) => x.popup && x.popup.edit && x.popup.edit.note, 30000);
    assert.strictEqual(d.popup.edit.text, "小", "the box keeps the letters that draw");
    assert.notStrictEqual(d.store.SAVED_KEY_USER_NAME, UNDRAWABLE_NAME, "the refused name is not stored");
    assert.notStrictEqual(await g.page.evaluate(() => window.tapstoryFonts()), "whole", "no whole faces for a refused name");
    await g.typeName(RARE_NAME);
    d = await g.until("the rare name to be stored", (x) => x.store.SAVED_KEY_USER_NAME === RARE_NAME, 120000);
    assert.strictEqual(await g.page.evaluate(() => window.tapstoryFonts()), "whole", "the whole faces are in use");
    const fetched = served.responses.slice(before).filter((r) => WHOLE.includes(r.path)).map((r) => r.path);
    assert.deepStrictEqual(fetched.sort(), [...WHOLE].sort(), "each whole face fetched once");
    await g.until("the name on screen", (x) => x.texts.some((t) => t.text.includes(RARE_NAME) && t.shown > 0), 10000);
    // A glyph drawn from a face that lacks it would have said "has no glyph" (problems).
    await sleep(500);
    await g.page.reload({ waitUntil: "load" });
    await g.ready();
    assert.strictEqual(await g.page.evaluate(() => window.tapstoryFonts()), "whole", "the next start has the whole faces");
    await g.close();
    say("a rare name: the whole faces fetched and drawn from in the same session, and at the next start");
  } finally {
    await context.close();
  }
}

module.exports = { changeWaitsForTheRest, wholeFontsForARareName };
