// The page draws what the desktop draws: the same runner script played on the page (a scripted
// run, ?script) and on the desktop's offscreen runner (tapstory --headless --offscreen) reaches
// the same state (their dumps agree), and the canvas at the design size (640 x 1136) matches the
// desktop's picture of home, a popup, a battle and the story, pixel by pixel within a tolerance
// for antialiased edges and text.
"use strict";

const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const { PNG } = require("pngjs");
const { PageRun, NAMED } = require("./scripted");
const { comparePictures, altered, busiestBlock } = require("./picture_diff");

const DESIGN = { width: 640, height: 1136, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// The desktop's scripted runner, fed one command at a time (its dumps are read back).
class DesktopRun {
  constructor(binary, saveDir) {
    this.proc = spawn(binary, ["--headless", "--offscreen", "--save-dir", saveDir, "--script", "-"],
      { stdio: ["pipe", "pipe", "pipe"], env: { ...process.env, TZ: "UTC" } });
    this.lines = [];
    this.waiting = null;
    this.errors = "";
    let rest = "";
    this.proc.stdout.setEncoding("utf8");
    this.proc.stdout.on("data", (chunk) => {
      rest += chunk;
      let nl;
      while ((nl = rest.indexOf("\n")) >= 0) {
        this.lines.push(rest.slice(0, nl));
        rest = rest.slice(nl + 1);
      }
      this.wake();
    });
    this.proc.stderr.setEncoding("utf8");
    this.proc.stderr.on("data", (chunk) => {
      // The game's log goes to standard error too; only the runner's own complaints matter.
      for (const line of chunk.split("\n")) if (/^line \d+:/.test(line)) this.errors += line + "\n";
    });
    this.exited = new Promise((resolve) => this.proc.on("exit", (code) => { this.code = code; this.wake(); resolve(code); }));
  }

  wake() { if (this.waiting) { const w = this.waiting; this.waiting = null; w(); } }

  send(line) {
    assert.strictEqual(this.errors, "", `the desktop runner refused a line: ${this.errors}`);
    this.proc.stdin.write(line + "\n");
  }

  async dump() {
    this.send("dump");
    while (this.lines.length === 0) {
      if (this.code !== undefined) throw new Error(`the desktop runner ended (${this.code}): ${this.errors}`);
      await new Promise((resolve) => { this.waiting = resolve; });
    }
    return JSON.parse(this.lines.shift());
  }

  async close() {
    this.proc.stdin.end();
    const code = await this.exited;
    assert.strictEqual(code, 0, `the desktop runner ended with ${code}: ${this.errors}`);
  }
}

// What must agree between the two runs: the screen and everything the player's progress is.
// Positions are rounded: the two builds' floating point may part in the last digits.
function essentials(d) {
  const round = (v) => (typeof v === "number" && !Number.isInteger(v) ? Math.round(v * 10) / 10 : v);
  const walk = (v) => (Array.isArray(v) ? v.map(walk)
    : v && typeof v === "object" ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, walk(x)])) : round(v));
  return walk({ frame: d.frame, time: d.time, scene: d.scene, transition: d.transition, player: d.player,
    store: d.store, texts: d.texts, popup: d.popup, screen: d.screen });
}

async function pageDrawsAsDesktop({ browser, url, tapstory, problems, say, keepDir }) {
  assert.ok(fs.existsSync(tapstory), `no desktop game at ${tapstory} (build it, or pass --tapstory FILE)`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tapstory-pictures-"));
  // A browser context of its own: its own IndexedDB, so the other tests' save is not touched.
  const context = await browser.createBrowserContext();
  const failures = [];
  try {
    const page = await context.newPage();
    await page.emulateTimezone("UTC");
    await page.setViewport(DESIGN);
    const pageRun = await PageRun.open(page, url, DESIGN, problems);
    const size = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    assert.deepStrictEqual(size, [640, 1136], "the canvas is at the design size");

    let desk = new DesktopRun(tapstory, path.join(work, "save"));
    const both = async (line) => { desk.send(line); await pageRun.send(line); };
    const agree = async (what) => {
      const [d, p] = [await desk.dump(), await pageRun.dump()];
      assert.deepStrictEqual(essentials(p), essentials(d), `the page and the desktop part at ${what}`);
      return d;
    };
    // Runs frames on both, `step` at a time, until the desktop's state passes `test`.
    // `test` may leave a command in tapAfter, sent before the next frames.
    let tapAfter = null;
    const until = async (what, test, step = 10, limit = 1200) => {
      for (let frames = 0; frames <= limit; frames += step) {
        const d = await agree(what);
        if (test(d)) return d;
        if (tapAfter) { await both(tapAfter); tapAfter = null; }
        await both(`frames ${step}`);
      }
      throw new Error(`no ${what} after ${limit} frames`);
    };
    const shot = async (name) => {
      const file = path.join(work, `${name}-desktop.png`);
      await both(`shot ${file}`);
      await agree(name); // the desktop has written its picture by the time it answers
      const d = PNG.sync.read(fs.readFileSync(file));
      const p = await pageRun.picture(file);
      const r = comparePictures(p, d);
      const keep = r.faults.length ? keepDir : process.env.TAPSTORY_WEB_PICTURES;
      if (keep) {
        fs.mkdirSync(keep, { recursive: true });
        fs.copyFileSync(file, path.join(keep, `${name}-desktop.png`));
        fs.writeFileSync(path.join(keep, `${name}-page.png`), PNG.sync.write(p));
        fs.writeFileSync(path.join(keep, `${name}-diff.png`), PNG.sync.write(r.diff));
      }
      // The judgement sees the busiest part of this screen drawn two pixels off, or 10 % darker.
      const at = busiestBlock(p);
      for (const [how, change] of [["moved 2 pixels", { dx: 2 }], ["10 % darker", { scale: 0.9 }]]) {
        const off = comparePictures(altered(p, at.x, at.y, change), d);
        assert.ok(off.faults.length > 0, `${name}: the block at (${at.x}, ${at.y}) ${how} passes the comparison`);
      }
      if (r.faults.length) failures.push(`${name}: ${r.faults.join("; ")} (the pictures are in ${keepDir})`);
      say(`pictures: ${name}: ${(r.share * 100).toFixed(2)} % of the pixels differ, at most `
        + `${(r.worstTile * 100).toFixed(0)} % of a tile; a move helps a tile at best to ${(r.worstShift.gain * 100).toFixed(0)} %; `
        + `tile colours within ${r.worstColour.toFixed(1)} levels`);
    };

    // A first start, the names given (as the opening chapter would) and the first battle's
    // tutorial seen; then the game starts again on that save.
    await until("the opening chapter", (d) => d.scene === "StoryScene" && !d.transition);
    for (const line of NAMED) await both(line);
    await both("setkey SAVED_KEY_TUTORIAL1 true");
    await both("set exp 19");
    await agree("the first start");
    await desk.close();
    await pageRun.saved();
    desk = new DesktopRun(tapstory, path.join(work, "save"));
    await pageRun.reload();

    // Home, its line said.
    let d = await until("home", (x) => x.scene === "MainScene" && !x.transition && x.screen.isMenuEnabled
      && x.screen.frameCount >= 120, 30);
    await shot("home");

    // The stage panel and its confirmation popup.
    await both("tap 320 200");
    await until("the stage panel", (x) => x.screen.stagePanel);
    await both("frames 20");
    await both("tap 320 340");
    d = await until("the stamina popup", (x) => x.popup && x.popup.buttons && x.popup.buttons.length === 2);
    await both("frames 30");
    await shot("popup");

    // The battle, its field filled.
    await both(`press ${d.popup.buttons[1]}`);
    await until("the battle", (x) => x.scene === "BattleScene" && !x.transition && x.screen.canTouch, 20);
    await both("frames 60");
    await shot("battle");

    // One enemy more is the level-up; its tap opens the story, played to a spoken line.
    d = await agree("the battle");
    const enemy = d.screen.enemies.find((e) => e.status === 0 && !e.fever);
    assert.ok(enemy, "an enemy to tap");
    await both(`tap ${enemy.x} ${enemy.y + 10}`);
    await until("the level-up", (x) => x.screen.goStoryOnTap, 10, 600);
    await both("tap 320 600");
    await until("the story", (x) => x.scene === "StoryScene" && !x.transition);
    // Narration is tapped on, as a player reads; a spoken line is waited for until typed out.
    d = await until("a spoken line", (x) => {
      const s = x.screen;
      if (s.speaker && !s.isNarrating && s.storyState === 2) return true;
      if (s.storyState === 2 && !x.popup) tapAfter = "tap 320 700";
      return false;
    }, 10, 3000);
    await shot("story");
    await desk.close();
  } finally {
    await context.close().catch(() => {});
    fs.rmSync(work, { recursive: true, force: true });
  }
  assert.deepStrictEqual(failures, [], "the page's pictures differ from the desktop's");
}

module.exports = { pageDrawsAsDesktop };
