// Benchmarks of the page build in Debian's headless chromium (not a test: nothing here passes or
// fails on a figure). Two measures, each on a fresh browser profile, on an emulated phone:
//
//   fever   a battle of the third character with fever time at its full number of hearts (ten
//           seconds in), 20 and then 55 enemies on the field, at pixel ratios 3 and 1, played
//           through real touches: the frame's own work (logic and drawing, performance.now,
//           window.tapstoryFrameTimes) and the refreshes the page gets (requestAnimationFrame)
//           over SECONDS of fever time, and the CPU time of the page's and the GPU's processes.
//           The save comes from a runner script the page plays first (names, tutorials seen, the
//           character, a target of experience it cannot reach); then the page is opened afresh
//           and played as a player would.
//   memory  a recorded playthrough (tools/perf/record_playthrough.py) replayed in the page
//           through the runner (game/web/PageReplay.h), FRAMES_PER_REFRESH frames a refresh,
//           every frame drawn; every EVERY frames, after a forced collection: the WebAssembly
//           memory, the bytes the game's allocator has in use, the JavaScript heap and the
//           resident memory of the page's and the GPU's processes. With --desktop, the state at
//           the end of the script is compared with the desktop runner's.
//
// Usage: node tests/web/bench.js [--site DIR] [--fever] [--memory PLAYTHROUGH] [--desktop TAPSTORY]
//          [--seconds S] [--pixel-ratio R[,R...]] [--frames-per-refresh N] [--every N] [--profile FILE]
//          [--json FILE] [--report FILE] [--summary FILE]
//   With neither --fever nor --memory, the fever benchmark runs. --pixel-ratio: the phone's pixel
//   ratios (fever: 3,1; memory: 1). --profile writes a CPU profile (DevTools format) of the
//   sampled fever seconds of 55 enemies at the first ratio and prints where the time goes.
//   --json writes every figure and reading; --report writes the figures into their sections of FILE
//   (docs/performance-web.md), leaving the rest of it as it is; --summary writes them beside the
//   desktop's into FILE (docs/performance.md, whose writer, bench/report, keeps them).
"use strict";

const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { serve, launch, tempProfile, GamePage, PHONE, sleep } = require("./game");

const START = Date.now();
function say(what) { console.log(`[${((Date.now() - START) / 1000).toFixed(1).padStart(6)} s] ${what}`); }

// A script's part of the day is UTC (as `tapstory --headless` has it): the page's is the browser's.
process.env.TZ = "UTC";

const STAGE_BUTTON = [320, 200], PANEL_START = [320, 340];
const TUTORIALS = 5;
const FEVER_FULL = 630; // frames of fever time: the hearts live ten seconds, and a little more

function options() {
  const args = process.argv.slice(2);
  const o = { site: path.join(__dirname, "..", "..", "build-web", "site"), seconds: 10, perRefresh: 8, every: 5000 };
  for (let i = 0; i < args.length; ++i) {
    const a = args[i], next = () => args[++i];
    if (a === "--site") o.site = next();
    else if (a === "--fever") o.fever = true;
    else if (a === "--memory") o.memory = next();
    else if (a === "--desktop") o.desktop = next();
    else if (a === "--seconds") o.seconds = Number(next());
    else if (a === "--frames-per-refresh") o.perRefresh = Number(next());
    else if (a === "--every") o.every = Number(next());
    else if (a === "--profile") o.profile = next();
    else if (a === "--json") o.json = next();
    else if (a === "--report") o.report = next();
    else if (a === "--summary") o.summary = next();
    else if (a === "--pixel-ratio") { o.ratios = next().split(",").map(Number); o.pixelRatioGiven = true; }
    else throw new Error(`unknown option ${a} (see the usage at the top of tests/web/bench.js)`);
  }
  if (!o.memory) o.fever = true;
  o.ratios = o.ratios || [PHONE.deviceScaleFactor, 1];
  return o;
}

function quantile(sorted, q) {
  if (!sorted.length) return 0;
  const at = q * (sorted.length - 1), lo = Math.floor(at), hi = Math.ceil(at);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - lo);
}
function summary(values) {
  const s = [...values].sort((a, b) => a - b);
  return { n: s.length, median: quantile(s, 0.5), p95: quantile(s, 0.95), p99: quantile(s, 0.99), max: s[s.length - 1] || 0 };
}

// A page of the game that plays `script` through the runner first (window.tapstoryReplay).
async function replayPage(browser, url, problems, script, framesPerRefresh, viewport = PHONE) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const g = new GamePage(page, viewport, problems);
  g.cdp = await page.createCDPSession();
  await page.evaluateOnNewDocument((replay) => { window.tapstoryReplay = replay; }, { script, framesPerRefresh });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction("window.tapstoryReady === true && window.tapstoryReplayProgress() !== null",
    { timeout: 90000, polling: 100 });
  return g;
}

function progress(g) { return g.page.evaluate(() => window.tapstoryReplayProgress()); }

// --- Fever time at its full number of hearts.

function feverSave(enemies) {
  const lines = ["set userName 小明", "set charaAName 小红", "set charaBName 小蓝"];
  for (let n = 1; n <= TUTORIALS; ++n) lines.push(`setkey SAVED_KEY_TUTORIAL${n} true`);
  // The third character: her first field always holds a fever enemy while her experience is low.
  lines.push("set charaId 3", "set storyId 3", "set exp 0", "set needExp 1000000", "set stamina 5",
    `set enemyBornMaxCount ${enemies}`, "frames 2");
  return lines.join("\n") + "\n";
}

async function homeReady(g) {
  return g.until("the home screen", (d) => d.scene === "MainScene" && !d.transition && !d.popup && !d.screen.tutorial
    && d.screen.isMenuEnabled && d.screen.isStatusEnabled && d.screen.frameCount > 25, 60000, 200);
}

// Counts the page's refreshes (requestAnimationFrame) from now until refreshes() is called again.
async function startRefreshes(page) {
  await page.evaluate(() => {
    window.benchRefreshes = [];
    const tick = (t) => { if (window.benchRefreshes) { window.benchRefreshes.push(t); requestAnimationFrame(tick); } };
    requestAnimationFrame(tick);
  });
}
async function refreshes(page) {
  return page.evaluate(() => { const t = window.benchRefreshes; window.benchRefreshes = null; return t; });
}

// One battle in fever time; the frame work and refreshes of `seconds` at the full number of hearts.
async function feverBattle(browser, url, problems, enemies, ratio, o, profileFile) {
  const seconds = o.seconds;
  const setUp = await replayPage(browser, url, problems, feverSave(enemies), 1);
  await setUp.page.waitForFunction("window.tapstoryReplayProgress().done && window.tapstorySaveIdle()",
    { timeout: 60000, polling: 100 });
  const p = await progress(setUp);
  assert.strictEqual(p.error, "", `the save's script failed: ${p.error}`);
  await setUp.close();

  const g = await GamePage.open(browser, url, { ...PHONE, deviceScaleFactor: ratio }, problems);
  await homeReady(g);
  await g.tap(...STAGE_BUTTON);
  await g.until("the stage panel", (d) => d.screen.stagePanel, 5000);
  await g.tap(...PANEL_START);
  const c = await g.until("the stamina confirmation", (d) => d.popup && d.popup.buttons && d.popup.buttons.length === 2, 5000);
  await g.press(c.popup.buttons[1]);
  let d = await g.until("the battle", (x) => x.scene === "BattleScene" && !x.transition && x.screen.canTouch, 30000);
  assert.strictEqual(d.player.charaId, 3, "the third character's battle");
  const fever = d.screen.enemies.find((e) => e.fever && e.status === 0);
  assert.ok(fever, "the first field of the third character holds a fever enemy");
  for (let tries = 0; tries < 10 && d.screen.feverTimer === 0; ++tries) {
    const e = d.screen.enemies.find((x) => x.fever && x.status === 0);
    if (e) await g.tap(e.x, e.y + 10);
    await sleep(1500);
    d = await g.state();
  }
  d = await g.until("fever time", (x) => x.screen.feverTimer > 0, 20000);
  d = await g.until("the hearts at their full number", (x) => x.screen.feverTimer >= FEVER_FULL, 120000, 250);
  const field = d.screen.enemies.length;

  await g.page.evaluate(() => window.tapstoryFrameStatsReset());
  await startRefreshes(g.page);
  if (profileFile) { await g.cdp.send("Profiler.enable"); await g.cdp.send("Profiler.start"); }
  const pid = browser.process().pid;
  const cpu0 = cpuByPid(pid);
  const frame0 = d.frame, t0 = Date.now();
  await sleep(seconds * 1000);
  const cpu1 = cpuByPid(pid);
  const profile = profileFile ? (await g.cdp.send("Profiler.stop")).profile : null;
  const ticks = await refreshes(g.page);
  const kept = await g.page.evaluate(() => window.tapstoryFrameTimes()); // [ms, game frames] a refresh
  const times = kept.map(([ms]) => ms);
  const perFrame = kept.flatMap(([ms, n]) => Array(n).fill(ms / n));
  d = await g.state();
  const wall = (Date.now() - t0) / 1000;
  assert.ok(d.screen.feverTimer > 0 && d.scene === "BattleScene", `fever time ended while measuring (timer ${d.screen.feverTimer})`);
  const intervals = ticks.slice(1).map((t, i) => t - ticks[i]);
  const shotFile = path.join(os.tmpdir(), `tapstory-bench-fever-${ratio}-${enemies}.png`);
  await g.shot(shotFile);
  await g.close();
  if (profile) fs.writeFileSync(profileFile, JSON.stringify(profile));
  return {
    ratio, enemies, field, work: summary(times), perFrame: summary(perFrame), times: kept,
    refreshes: { count: ticks.length, perSecond: (ticks.length - 1) / ((ticks[ticks.length - 1] - ticks[0]) / 1000),
      interval: summary(intervals), late: intervals.filter((x) => x > 1000 / 60 * 1.5).length },
    gameFramesPerSecond: (d.frame - frame0) / wall,
    cpu: cpuRates(cpu0, cpu1, wall), timer: [d.screen.feverTimer - (d.frame - frame0), d.screen.feverTimer],
    shot: shotFile, profile,
  };
}

// Self time by function in a DevTools CPU profile, the largest first.
function topFunctions(profile, count) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const dt = profile.timeDeltas;
  let total = 0;
  profile.samples.forEach((id, i) => {
    const n = byId.get(id);
    const f = n.callFrame;
    const name = `${f.functionName || "(anonymous)"} ${f.url ? path.basename(f.url) : ""}`.trim();
    self.set(name, (self.get(name) || 0) + (dt[i] || 0));
    total += dt[i] || 0;
  });
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([name, us]) => ({ name, ms: us / 1000, share: us / total }));
}

async function feverBench(o, url, problems, out) {
  out.fever = [];
  for (const ratio of o.ratios) for (const enemies of [20, 55]) {
    const profile = tempProfile();
    const browser = await launch(profile);
    try {
      const profiled = enemies === 55 && ratio === o.ratios[0] ? o.profile : null;
      const r = await feverBattle(browser, url, problems, enemies, ratio, o, profiled);
      const w = r.work, f = r.refreshes;
      say(`fever, pixel ratio ${ratio}, ${enemies} enemies (${r.field} on the field): frame work median ${w.median.toFixed(2)} ms, p95 ${w.p95.toFixed(2)}, `
        + `p99 ${w.p99.toFixed(2)}, max ${w.max.toFixed(2)} over ${w.n} refreshes (a game frame: median ${r.perFrame.median.toFixed(2)}); `
        + `${f.perSecond.toFixed(1)} refreshes/s `
        + `(interval median ${f.interval.median.toFixed(1)} ms, p99 ${f.interval.p99.toFixed(1)}, ${f.late} late), `
        + `${r.gameFramesPerSecond.toFixed(1)} game frames/s; fever timer ${r.timer[0]} to ${r.timer[1]}; picture ${r.shot}`);
      say(`  processors busy (CPU seconds a second): ${Object.entries(r.cpu).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(", ")}`);
      if (r.profile) {
        say(`CPU profile written to ${o.profile}; self time:`);
        for (const t of topFunctions(r.profile, 15)) console.log(`    ${(t.share * 100).toFixed(1).padStart(5)} %  ${t.ms.toFixed(0).padStart(6)} ms  ${t.name}`);
        delete r.profile;
      }
      out.fever.push(r);
    } finally {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
}

// --- Memory over a replayed playthrough.

// The browser's processes, itself and its children: pid, type (browser, renderer, gpu-process,
// utility, zygote) and resident memory in kB.
function processes(browserPid) {
  let ps = "";
  try { ps = execFileSync("ps", ["-e", "-o", "pid=,ppid=,rss=,args="], { encoding: "utf8", maxBuffer: 1 << 24 }); } catch (e) { return []; }
  const rows = ps.split("\n").map((l) => l.trim().match(/^(\d+)\s+(\d+)\s+(\d+)\s+(.*)$/)).filter(Boolean)
    .map((m) => ({ pid: +m[1], ppid: +m[2], rss: +m[3], type: (m[4].match(/--type=([\w-]+)/) || [null, "browser"])[1] }));
  const ours = new Set([browserPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const r of rows) if (!ours.has(r.pid) && ours.has(r.ppid)) { ours.add(r.pid); grew = true; }
  }
  return rows.filter((r) => ours.has(r.pid));
}
function sumByType(list, value) {
  const sum = {};
  for (const p of list) sum[p.type] = (sum[p.type] || 0) + value(p);
  return sum;
}
function residentByType(browserPid) { return sumByType(processes(browserPid), (p) => p.rss / 1024); }
// CPU seconds used so far by each process (user and system, from /proc: 100 ticks a second).
function cpuByPid(browserPid) {
  const used = new Map();
  for (const p of processes(browserPid)) {
    try {
      const f = fs.readFileSync(`/proc/${p.pid}/stat`, "utf8").split(") ")[1].split(" ");
      used.set(p.pid, { type: p.type, seconds: (Number(f[11]) + Number(f[12])) / 100 });
    } catch (e) { /* gone */ }
  }
  return used;
}
// CPU seconds a second of each type of process between two readings (of the processes in both).
function cpuRates(before, after, seconds) {
  const rate = {};
  for (const [pid, a] of after) {
    const b = before.get(pid);
    if (b) rate[a.type] = (rate[a.type] || 0) + (a.seconds - b.seconds) / seconds;
  }
  return rate;
}

async function memoryReading(g, browserPid, frame) {
  await g.cdp.send("HeapProfiler.collectGarbage");
  const js = await g.cdp.send("Runtime.getHeapUsage");
  const page = await g.page.evaluate(() => ({ wasm: HEAP8.length, heap: window.tapstoryHeap(), scene: window.tapstoryState().scene }));
  const rss = residentByType(browserPid);
  return { frame, scene: page.scene, wasmMB: page.wasm / 1048576, inUseMB: page.heap.inUse / 1048576,
    arenaMB: page.heap.arena / 1048576, jsMB: js.usedSize / 1048576, rendererMB: rss.renderer || 0, gpuMB: rss["gpu-process"] || 0 };
}

function desktopEnd(tapstory, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tapstory-bench-desktop-"));
  try {
    const out = execFileSync(tapstory, ["--headless", "--save-dir", dir, "--script", "-"],
      { input: script + "\ndump\n", encoding: "utf8", maxBuffer: 1 << 28 });
    const lines = out.trim().split("\n");
    return JSON.parse(lines[lines.length - 1]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function memoryBench(o, url, problems, out) {
  const script = fs.readFileSync(o.memory, "utf8");
  const recorded = Number((script.split("\n")[0].match(/ of (\d+) frames/) || [0, -1])[1]);
  const profile = tempProfile();
  const browser = await launch(profile);
  const readings = [];
  try {
    const pid = browser.process().pid;
    const t0 = Date.now();
    // Pixel ratio 1 unless asked: the memory measured is the page's, and each frame's pixels are
    // drawn by the GPU process, whose software WebGL would take an hour over a playthrough at 3.
    const ratio = o.pixelRatioGiven ? o.ratios[0] : 1;
    const g = await replayPage(browser, url, problems, script, o.perRefresh, { ...PHONE, deviceScaleFactor: ratio });
    let next = 0, p = await progress(g);
    while (!p.done) {
      if (p.frames >= next) {
        const r = await memoryReading(g, pid, p.frames);
        readings.push(r);
        say(`frame ${String(p.frames).padStart(6)} (${r.scene}): wasm ${r.wasmMB.toFixed(1)} MB, in use ${r.inUseMB.toFixed(1)} MB, `
          + `JS ${r.jsMB.toFixed(1)} MB, renderer ${r.rendererMB.toFixed(0)} MB, GPU ${r.gpuMB.toFixed(0)} MB`);
        next = (Math.floor(p.frames / o.every) + 1) * o.every;
      }
      await sleep(250);
      p = await progress(g);
    }
    assert.strictEqual(p.error, "", `the replay stopped: ${p.error}`);
    const end = await memoryReading(g, pid, p.frames);
    readings.push(end);
    const seconds = (Date.now() - t0) / 1000;
    say(`replayed ${p.frames} frames (recorded ${recorded}) in ${seconds.toFixed(0)} s; at the end wasm ${end.wasmMB.toFixed(1)} MB, `
      + `in use ${end.inUseMB.toFixed(1)} MB, JS ${end.jsMB.toFixed(1)} MB`);
    out.memory = { frames: p.frames, recorded, seconds, perRefresh: o.perRefresh, ratio, readings };
    if (o.desktop) {
      const want = desktopEnd(o.desktop, script);
      const same = (k) => JSON.stringify(p.end[k]) === JSON.stringify(want[k]);
      out.memory.sameAsDesktop = { frame: p.end.frame === want.frame, scene: same("scene"), player: same("player"), store: same("store") };
      say(`the end against the desktop runner's: ${JSON.stringify(out.memory.sameAsDesktop)}`);
    }
    await g.close();
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// --- The figures as Markdown, each measure in a section of its own between two marks, so that a
// run of one measure leaves the other's (and the rest of the file) as they are.

const f2 = (x) => x.toFixed(2);

function feverSection(out) {
  const rows = out.fever.map((r) => `| ${r.ratio} | ${r.enemies} | ${f2(r.work.median)} | ${f2(r.work.p95)} | ${f2(r.work.p99)} | ${f2(r.perFrame.median)} | `
    + `${r.work.n} | ${r.refreshes.perSecond.toFixed(1)} | ${f2(r.refreshes.interval.p99)} | ${r.gameFramesPerSecond.toFixed(1)} | `
    + `${f2(r.cpu["gpu-process"] || 0)} | ${f2(r.cpu.renderer || 0)} |`);
  return `Measured ${out.when.slice(0, 16).replace("T", " ")} UTC by \`${out.command}\` on ${out.cpu}
(${out.cpus} cores), load average ${out.load.map(f2).join(" ")} before and ${out.loadAfter.map(f2).join(" ")} after.

| pixel ratio | enemies | work median (ms) | p95 | p99 | a game frame's share, median | refreshes | refreshes a second | refresh interval p99 (ms) | game frames a second | GPU process (CPU s/s) | page (CPU s/s) |
|---|---|---|---|---|---|---|---|---|---|---|---|
${rows.join("\n")}
`;
}

// Growth of `key` in MB per 100,000 frames: a line fitted to the readings after the first fifth.
function growth(readings, key) {
  const r = readings.slice(Math.floor(readings.length / 5));
  const n = r.length, mx = r.reduce((a, x) => a + x.frame, 0) / n, my = r.reduce((a, x) => a + x[key], 0) / n;
  const sxy = r.reduce((a, x) => a + (x.frame - mx) * (x[key] - my), 0), sxx = r.reduce((a, x) => a + (x.frame - mx) ** 2, 0);
  return sxx > 0 ? (sxy / sxx) * 100000 : 0;
}

function memorySection(out) {
  const m = out.memory;
  const keys = [["wasmMB", "WebAssembly memory"], ["inUseMB", "in use by the game"], ["jsMB", "JavaScript heap"],
    ["rendererMB", "page's process (resident)"], ["gpuMB", "GPU process (resident)"]];
  const rows = m.readings.map((r) => `| ${r.frame} | ${r.scene} | ${keys.map(([k]) => f2(r[k])).join(" | ")} |`);
  const trend = keys.map(([k, name]) => {
    const v = m.readings.map((r) => r[k]);
    return `| ${name} | ${f2(Math.min(...v))} | ${f2(Math.max(...v))} | ${f2(growth(m.readings, k))} |`;
  });
  const same = m.sameAsDesktop ? Object.entries(m.sameAsDesktop).map(([k, v]) => `${k} ${v ? "the same" : "DIFFERENT"}`).join(", ") : "not compared";
  return `Measured ${out.when.slice(0, 16).replace("T", " ")} UTC by \`${out.command}\`, pixel ratio ${m.ratio}, ${m.perRefresh} frames a
refresh, on ${out.cpu} (${out.cpus} cores), load average ${out.load.map(f2).join(" ")} before and
${out.loadAfter.map(f2).join(" ")} after. The playthrough: ${m.recorded} frames recorded, ${m.frames} replayed in
${(m.seconds / 60).toFixed(1)} minutes; its end against the desktop runner's: ${same}.

| MB | least | most | growth per 100,000 frames (a line fitted after the first fifth) |
|---|---|---|---|
${trend.join("\n")}

| frame | screen | ${keys.map(([, name]) => name).join(" | ")} |
|---|---|${keys.map(() => "---|").join("")}
${rows.join("\n")}
`;
}

function replaceSection(text, name, body) {
  const begin = `<!-- ${name}: written by tests/web/bench.js -->`, end = `<!-- end of ${name} -->`;
  const block = `${begin}\n${body}${end}`;
  const a = text.indexOf(begin), b = text.indexOf(end);
  if (a >= 0 && b > a) return text.slice(0, a) + block + text.slice(b + end.length);
  return text.replace(/\n*$/, "\n\n") + block + "\n";
}

// The desktop's figure of a row of docs/performance.md's table ("| measure | what | median | p99 |
// ..."): [median, p99] as written, or null.
function desktopRow(text, measure, what) {
  const row = text.split("\n").find((l) => l.startsWith(`| ${measure} | ${what} |`));
  return row ? row.split("|").slice(3, 5).map((c) => c.trim()) : null;
}

// The browser's figures beside the desktop's, for docs/performance.md (bench/report keeps them).
function feverSummary(text, out) {
  const lines = [`Fever time at its full number of hearts, measured ${out.when.slice(0, 10)}, load average ${out.load.map(f2).join(" ")}:`, "",
    "| enemies | desktop offscreen frame, median / p99 | page, pixel ratio | page's frame work a refresh, median / p95 / p99 | a game frame's share, median | page's refreshes a second |",
    "|---|---|---|---|---|---|"];
  for (const r of out.fever) {
    const d = desktopRow(text, "offscreen frame", `battle, ${r.enemies} enemies, fever hearts at their full number`);
    lines.push(`| ${r.enemies} | ${d ? d.join(" / ") : "—"} | ${r.ratio} | ${f2(r.work.median)} / ${f2(r.work.p95)} / ${f2(r.work.p99)} ms `
      + `| ${f2(r.perFrame.median)} ms | ${r.refreshes.perSecond.toFixed(1)} |`);
  }
  const over = out.fever.filter((r) => r.work.median > 4), slow = out.fever.filter((r) => r.refreshes.perSecond < 57);
  lines.push("", over.length ? `The page's own work is over the 4 ms budget (median) at ${over.map((r) => `pixel ratio ${r.ratio} with ${r.enemies} enemies`).join(", ")}.`
    : "The page's own work is within the 4 ms budget (median) in every row.",
  slow.length ? `Fewer than 60 refreshes a second at ${slow.map((r) => `pixel ratio ${r.ratio} with ${r.enemies} enemies`).join(", ")}: the GPU process's software WebGL, `
    + "which draws every pixel of the canvas with the CPU, fell behind (see performance-web.md)."
    : "60 refreshes a second in every row.", "");
  return lines.join("\n");
}

function memorySummary(text, out) {
  const m = out.memory, r = m.readings;
  const range = (k) => `${f2(Math.min(...r.map((x) => x[k])))} to ${f2(Math.max(...r.map((x) => x[k])))} MB`;
  const d = text.split("\n").find((l) => l.startsWith("| window memory | SDL's software renderer: growth per 100,000 frames"));
  return [`Memory over the recorded playthrough (${m.frames} frames, replayed in the page as the desktop runner plays it), `
    + `measured ${out.when.slice(0, 10)}:`, "",
    "| what | desktop window (SDL's software renderer) | page |", "|---|---|---|",
    `| growth per 100,000 frames | ${d ? d.split("|")[3].trim() : "—"} resident | ${f2(growth(r, "inUseMB"))} MB in use by the game, `
      + `${f2(growth(r, "jsMB"))} MB of JavaScript heap, ${f2(growth(r, "gpuMB"))} MB in the GPU process |`,
    `| over the playthrough | the window memory rows above | WebAssembly memory ${range("wasmMB")}, in use by the game ${range("inUseMB")}, `
      + `JavaScript heap ${range("jsMB")}, GPU process ${range("gpuMB")} |`, ""].join("\n");
}

function writeSummary(file, out) {
  let text = fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
  const begin = "<!-- browser figures: written by tests/web/bench.js -->", end = "<!-- end of browser figures -->";
  if (!text.includes(begin)) {
    const block = `${begin}\n## In the browser, beside the desktop\n\nFrom \`tests/web/bench.js\` in headless chromium `
      + "(software WebGL) on an emulated phone; how, and every\nreading, in [performance-web.md](performance-web.md). "
      + "The desktop's figures are those of the table above.\n\n"
      + "<!-- browser fever: written by tests/web/bench.js -->\n<!-- end of browser fever -->\n\n"
      + `<!-- browser memory: written by tests/web/bench.js -->\n<!-- end of browser memory -->\n${end}\n\n`;
    const at = text.indexOf("## What each figure is");
    text = at >= 0 ? text.slice(0, at) + block + text.slice(at) : text + "\n" + block;
  }
  if (out.fever) text = replaceSection(text, "browser fever", feverSummary(text, out));
  if (out.memory) text = replaceSection(text, "browser memory", memorySummary(text, out));
  fs.writeFileSync(file, text);
}

function writeReport(file, out) {
  let text = fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
  if (out.fever) text = replaceSection(text, "fever figures", feverSection(out));
  if (out.memory) text = replaceSection(text, "memory figures", memorySection(out));
  fs.writeFileSync(file, text);
}

async function main() {
  const o = options();
  assert.ok(fs.existsSync(path.join(o.site, "index.html")), `no site in ${o.site} (run scripts/web --no-serve)`);
  const { server, url } = await serve(path.resolve(o.site));
  const problems = [];
  const out = { when: new Date().toISOString(), load: os.loadavg(), cpus: os.cpus().length, cpu: os.cpus()[0].model,
    command: "node tests/web/bench.js " + process.argv.slice(2).filter((a, i, all) => a !== "--json" && all[i - 1] !== "--json").join(" ") };
  try {
    if (o.fever) await feverBench(o, url, problems, out);
    if (o.memory) await memoryBench(o, url, problems, out);
  } finally {
    server.close();
  }
  out.loadAfter = os.loadavg();
  say(`load average ${out.load.map((x) => x.toFixed(2)).join(" ")} before, ${out.loadAfter.map((x) => x.toFixed(2)).join(" ")} after (${out.cpus} cores)`);
  if (problems.length) say(`console problems: ${problems.join("; ")}`);
  if (o.json) fs.writeFileSync(o.json, JSON.stringify(out, null, 1));
  if (o.report) { writeReport(o.report, out); say(`figures written to ${o.report}`); }
  if (o.summary) { writeSummary(o.summary, out); say(`figures beside the desktop's written to ${o.summary}`); }
}

if (require.main === module) main().catch((e) => {
  console.error(e && e.stack ? e.stack : e);
  process.exit(1);
});

module.exports = { writeReport, writeSummary }; // for writing the figures of a kept --json again
