// The canvas follows the viewport: a phone turned from portrait to landscape, a desktop window
// made tall and narrow. After each change the canvas has as many pixels as the screen has for it
// (sharp at the pixel ratio), the 640 x 1136 design is drawn letterboxed in its middle (black
// bars beside or above it), and a tap on a button after the change reaches that button.
"use strict";

const assert = require("assert");
const { PNG } = require("pngjs");
const { GamePage, PHONE, DESKTOP } = require("./game");
const { leaveSave, NAMED } = require("./scripted");

const STAGE_BUTTON = [320, 200], PANEL_CANCEL = [320, 250];

async function atHome(g) {
  return g.until("home", (d) => d.scene === "MainScene" && !d.transition && d.screen.isMenuEnabled
    && d.screen.isStatusEnabled && !d.popup && !d.screen.tutorial && d.screen.frameCount > 25, 60000);
}

// The stage panel opened and closed by two taps: the taps reach the buttons drawn under them.
async function panelByTaps(g, when) {
  await g.tap(...STAGE_BUTTON);
  await g.until(`the stage panel to open ${when}`, (d) => d.screen.stagePanel, 10000);
  await g.tap(...PANEL_CANCEL);
  await g.until(`the stage panel to close ${when}`, (d) => !d.screen.stagePanel, 10000);
}

// Changes the viewport and waits until the canvas has the new size in device pixels and the game
// has drawn frames at it; then checks where the design is drawn, from a picture of the page.
async function resizeTo(g, viewport) {
  const before = (await g.state()).frame;
  await g.page.setViewport(viewport);
  g.viewport = viewport;
  await g.page.waitForFunction((w, h, r) => {
    const c = document.getElementById("canvas");
    return c.width === Math.round(w * r) && c.height === Math.round(h * r);
  }, { timeout: 10000, polling: 50 }, viewport.width, viewport.height, viewport.deviceScaleFactor);
  await g.until("frames at the new size", (d) => d.frame > before + 10, 10000);

  const shot = PNG.sync.read(await g.page.screenshot({ type: "png" }));
  const r = viewport.deviceScaleFactor;
  assert.deepStrictEqual([shot.width, shot.height], [viewport.width * r, viewport.height * r], "the picture of the page");
  const s = Math.min(viewport.width / 640, viewport.height / 1136);
  const box = { left: (viewport.width - 640 * s) / 2, top: (viewport.height - 1136 * s) / 2, width: 640 * s, height: 1136 * s };
  const brightness = (x, y) => { // CSS pixels; the mean of a 3 x 3 device-pixel patch
    let sum = 0;
    for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) {
      const i = ((Math.round(y * r) + dy) * shot.width + Math.round(x * r) + dx) * 4;
      sum += shot.data[i] + shot.data[i + 1] + shot.data[i + 2];
    }
    return sum / 27;
  };
  const midY = box.top + box.height / 2, midX = box.left + box.width / 2;
  // Just inside each edge of the design the home screen is drawn; just outside, a black bar.
  const inside = [[box.left + 4, midY], [box.left + box.width - 4, midY], [midX, box.top + box.height - 4]];
  for (const [x, y] of inside) assert.ok(brightness(x, y) > 40, `nothing drawn at (${x}, ${y}) inside the design`);
  const bars = box.left > 8 ? [[box.left - 4, midY], [box.left + box.width + 4, midY]]
    : [[midX, box.top - 4], [midX, box.top + box.height + 4]];
  for (const [x, y] of bars) assert.ok(brightness(x, y) < 8, `no black bar at (${x}, ${y})`);
}

async function followsResize({ browser, url, problems, say }) {
  const context = await browser.createBrowserContext();
  try {
    await leaveSave(context, url, PHONE, problems, NAMED);
    // A phone, portrait, then turned.
    const phone = await GamePage.open(context, url, PHONE, problems);
    await atHome(phone);
    await panelByTaps(phone, "in portrait");
    await resizeTo(phone, { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true });
    await panelByTaps(phone, "after turning to landscape");
    await resizeTo(phone, PHONE);
    await panelByTaps(phone, "after turning back");
    await phone.close();
    say("resize: a phone turned to landscape and back, letterboxed, sharp, its buttons under the taps");

    // A desktop window made tall and narrow.
    const desk = await GamePage.open(context, url, DESKTOP, problems);
    await atHome(desk);
    await resizeTo(desk, { ...DESKTOP, width: 600, height: 1000 });
    await panelByTaps(desk, "after the window was resized");
    await desk.close();
    say("resize: a desktop window resized, its buttons under the clicks");
  } finally {
    await context.close().catch(() => {});
  }
}

module.exports = { followsResize };
