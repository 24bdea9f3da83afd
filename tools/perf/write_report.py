#!/usr/bin/env python3
"""Writes docs/performance.md from the results bench/report gathered: the Google Benchmark JSON
files, hyperfine's JSON for the start-up, and a note of the machine; and the plot of a battle
frame's cost against the number of enemies (gnuplot, PNG).

Usage: write_report.py RESULTS_DIR DOCS_DIR
"""

import json
import os
import statistics
import subprocess
import sys


def load(results, name):
    path = os.path.join(results, name)
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            # Repeated runs report only their aggregates: the median of the runs stands for them.
            if b.get("aggregate_name") == "median":
                runs[b["run_name"].split("/repeats:")[0]] = b
            continue
        key = b["name"].split("/iterations:")[0].replace("/real_time", "")
        runs[key] = b
    return runs


def quantile(values, q):
    ordered = sorted(values)
    rank = max(1, min(len(ordered), int(-(-q * len(ordered) // 1))))
    return ordered[rank - 1]


class Table:
    def __init__(self):
        self.rows = []
        self.missed = []

    def add(self, group, what, median, p99, target, met, unit):
        self.rows.append((group, what, median, p99, target, met, unit))
        if met is False:
            self.missed.append(f"{group}: {what}")

    def markdown(self):
        out = ["| measure | what | median | 99th percentile | target | met |", "|---|---|---|---|---|---|"]
        for group, what, median, p99, target, met, unit in self.rows:
            verdict = "—" if met is None else ("yes" if met else "**no**")
            out.append(f"| {group} | {what} | {fmt(median, unit)} | {fmt(p99, unit)} | {target} | {verdict} |")
        return "\n".join(out)


def fmt(value, unit):
    if value is None:
        return "—"
    if unit == "us":
        return f"{value:.2f} µs" if value < 10 else f"{value:.1f} µs"
    if unit == "ms":
        return f"{value:.2f} ms"
    if unit == "fps":
        return f"{value:,.0f} frames/s"
    if unit == "MB":
        return f"{value:.1f} MB"
    if unit == "x":
        return f"{value:.0f}×"
    return f"{value:g}{(' ' + unit) if unit else ''}"


def frames_rows(table, runs, group, names, budget_us, unit="us"):
    for key, label in names:
        b = runs.get(key)
        if not b or "median_us" not in b:
            table.add(group, label + " (did not run)", None, None, f"≤ {budget_us:g} µs", False, unit)
            continue
        median, p99 = b["median_us"], b["p99_us"]
        if unit == "ms":
            median, p99 = median / 1000, p99 / 1000
            table.add(group, label, median, p99, f"≤ {budget_us / 1000:g} ms", median <= budget_us / 1000, unit)
        else:
            table.add(group, label, median, p99, f"≤ {budget_us:g} µs", median <= budget_us, unit)


def plot(runs, docs):
    """Battle frame cost against enemies: the whole frame and the battle's own logic."""
    points = []
    for n in (20, 55, 100, 500):
        screen, logic = runs.get(f"battleScreenFrame/{n}"), runs.get(f"battleFrame/{n}")
        if screen and "median_us" in screen:
            logic_us = logic["real_time"] if logic else float("nan")
            points.append((n, screen["median_us"], screen["p99_us"], logic_us))
    if not points:
        return None
    data = os.path.join(docs, ".battle_frame_cost.dat")
    with open(data, "w") as f:
        for p in points:
            f.write(" ".join(f"{v:g}" for v in p) + "\n")
    png = os.path.join(docs, "battle_frame_cost.png")
    script = f"""
set terminal pngcairo size 900,700 enhanced font 'DejaVu Sans,11'
set output '{png}'
set title 'One battle frame in fever time (null backend, single frames)'
set xlabel 'enemies on the field'
set ylabel 'µs (logarithmic)'
set logscale xy
set xrange [15:650]
set yrange [0.2:1000]
set xtics (20, 55, 100, 500)
set grid
set key outside below vertical maxrows 5
plot '{data}' using 1:2 with linespoints lw 2 pt 7 lc rgb '#6a3d9a' title 'whole frame, median', \\
     '{data}' using 1:3 with linespoints lw 1 pt 6 dt 2 lc rgb '#1f78b4' title 'whole frame, 99th percentile (frames that save)', \\
     '{data}' using 1:4 with linespoints lw 2 pt 5 lc rgb '#33a02c' title 'battle logic alone, every part each frame', \\
     20 with lines lw 1.5 lc rgb '#e6ab02' title 'budget 20 µs (shipped fields)', \\
     100 with lines lw 1.5 lc rgb '#e31a1c' title 'budget 100 µs (500 enemies)'
"""
    try:
        subprocess.run(["gnuplot"], input=script, text=True, check=True)
    except (OSError, subprocess.CalledProcessError) as e:
        print(f"write_report: no plot ({e})", file=sys.stderr)
        return None
    finally:
        os.unlink(data)
    return os.path.basename(png)


def memory_readings(path):
    """(frame, resident MB) every 500 frames, as bench_window_memory writes them."""
    try:
        with open(path, encoding="utf-8") as f:
            return [(float(a), float(b)) for a, b in (line.split(",") for line in f.read().splitlines()[1:])]
    except (OSError, ValueError):
        return []


def growth(readings):
    """Growth after the warm-up: the first third of the session (its first cycle of the story
    fills the picture cache to its bound and the glyph pages with the story's letters). The
    memory follows the screen on show, so the figure is the slope of a least-squares line through
    the rest, per 100,000 frames, beside the medians of the last two thirds."""
    n = len(readings)
    rest = readings[n // 3:]
    if len(rest) < 10:
        return {}
    xs, ys = [x for x, _ in rest], [y for _, y in rest]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    slope = sum((x - mx) * (y - my) for x, y in rest) / sum((x - mx) ** 2 for x in xs)
    middle = [y for _, y in readings[n // 3:2 * n // 3]]
    last = [y for _, y in readings[2 * n // 3:]]
    return {"growth_mb": slope * 100000, "growth_from": xs[0], "growth_to": xs[-1],
            "thirds_mb": statistics.median(last) - statistics.median(middle)}


def main():
    results, docs = sys.argv[1], sys.argv[2]
    with open(os.path.join(results, "machine.json"), encoding="utf-8") as f:
        machine = json.load(f)
    t = Table()

    logic = load(results, "screen_logic.json")
    battle = load(results, "battle.json")
    frames_rows(t, logic, "frame logic", [("homeIdle", "home, idle (stamina recovery and its save every frame)"),
                                          ("homeHeartBurst", "home, during a heart burst")], 20)
    frames_rows(t, battle, "frame logic", [("battleScreenFrame/20", "battle, 20 enemies, fever time"),
                                           ("battleScreenFrame/55", "battle, 55 enemies, fever time"),
                                           ("battleScreenFrame/100", "battle, 100 enemies, fever time")], 20)
    frames_rows(t, battle, "frame logic", [("battleScreenFrame/500", "battle, 500 enemies, fever time")], 100)
    frames_rows(t, logic, "frame logic", [("storyTyping", "story, typing its lines"),
                                          ("gallery", "gallery (a page turn every 2 s)"),
                                          ("help", "help screen")], 20)
    idle = logic.get("homeIdle", {})
    if "savesPer600" in idle:
        n = idle["savesPer600"]
        t.add("disk writes", "idle home screen, frames that write the save in 600 (10 s)", n, None,
              "≤ 10 (once a second)", n <= 10, "")

    draw = load(results, "screen_draw.json")
    frames_rows(t, draw, "offscreen frame", [("drawHomeIdle", "home, idle"), ("drawHomeHeartBurst", "home, heart burst"),
                                             ("drawBattle/20", "battle, 20 enemies, fever hearts at their full number"),
                                             ("drawBattle/55", "battle, 55 enemies, fever hearts at their full number"),
                                             ("drawStory", "story, typing"), ("drawGallery", "gallery"),
                                             ("drawHelp", "help screen")], 4000, unit="ms")

    for key, label in (("new", "new player (the opening chapter)"), ("home", "returning player (the home screen)")):
        path = os.path.join(results, f"startup_{key}.json")
        if not os.path.exists(path):
            t.add("start-up", label + " (did not run)", None, None, "≤ 150 ms", False, "ms")
            continue
        with open(path, encoding="utf-8") as f:
            times = [x * 1000 for x in json.load(f)["results"][0]["times"]]
        median = statistics.median(times)
        t.add("start-up", f"{label}: process start to its first frame and exit, {len(times)} runs", median,
              quantile(times, 0.99), "≤ 150 ms", median <= 150, "ms")

    play = load(results, "playthrough.json").get("headlessPlaythrough")
    if play and "fps" in play:
        t.add("headless play", f"a playthrough of {play['frames']:,.0f} frames, replayed", play["fps"], None,
              "≥ 20,000 frames/s", play["fps"] >= 20000, "fps")
        t.add("headless play", "single frames of it", play["median_us"], play["p99_us"], "—", None, "us")
    else:
        t.add("headless play", "playthrough (did not run)", None, None, "≥ 20,000 frames/s", False, "fps")

    comments = load(results, "comments.json")
    for rows in (1000, 10000, 100000):
        b = comments.get(f"getComment/{rows}")
        if not b:
            continue
        median, p99 = b["median_us"] / 1000, b["p99_us"] / 1000
        target = "≤ 1 ms" if rows <= 10000 else "— (beyond the tables the game ships)"
        t.add("getComment", f"comment table of {rows:,} rows", median, p99, target,
              median <= 1 if rows <= 10000 else None, "ms")

    store = load(results, "store.json")
    grouped, xml = store.get("StoreGroupedSave30"), store.get("XmlFileSave30")
    if grouped and xml:
        ratio = xml["median_us"] / grouped["median_us"]
        t.add("store", "30-key save, grouped in one transaction", grouped["median_us"] / 1000,
              grouped["p99_us"] / 1000, "—", None, "ms")
        t.add("store", "30 writes to the XML-file baseline (every key rewritten and synced each write)",
              xml["median_us"] / 1000, xml["p99_us"] / 1000, "—", None, "ms")
        t.add("store", "baseline cost over the grouped save's (medians)", ratio, None, "≥ 20×", ratio >= 20, "x")
    for key, label in (("StoreWriteChanged", "one changed value"), ("StoreWriteUnchanged", "one unchanged value")):
        b = store.get(key)
        if b and "median_us" in b:
            t.add("store", label, b["median_us"], b["p99_us"], "—", None, "us")
        elif b:
            t.add("store", label, b["real_time"] / 1000 if b["time_unit"] == "ns" else b["real_time"], None, "—",
                  None, "us")

    memory = {}
    # The budget is the game's own: with SDL's software renderer every picture, glyph page and
    # frame lies in the process. With OpenGL on a virtual display Mesa's llvmpipe emulates the
    # GPU in the process (LLVM, compiled shaders, its copies of the textures): shown for what it
    # is, beside the budget.
    for name, csv, label, budgeted in (
            ("window_memory.json", "memory.csv", "SDL's software renderer", True),
            ("window_memory_gl.json", "memory_gl.csv", "OpenGL on Mesa's llvmpipe (a GPU emulated in the process)", False)):
        m = load(results, name).get("windowPlaythroughMemory")
        if m and "peak_mb" in m:
            readings = memory_readings(os.path.join(results, csv))
            if readings:
                m["start_mb"] = readings[0][1]
                m.update(growth(readings))
            memory[label] = m
            t.add("window memory", f"{label}: peak over the playthrough (VmHWM)", m["peak_mb"], None,
                  "≤ 120 MB" if budgeted else "— (the driver's own, see below)",
                  m["peak_mb"] <= 120 if budgeted else None, "MB")
            if "start_mb" in m:
                t.add("window memory", f"{label}: after its first 500 frames", m["start_mb"], None, "—", None, "MB")
            t.add("window memory", f"{label}: steady (median, second half)", m["steady_mb"], None, "—", None, "MB")
            if "growth_mb" in m:
                t.add("window memory", f"{label}: growth per 100,000 frames (a line fitted to the readings of "
                      f"frames {m['growth_from']:,.0f} to {m['growth_to']:,.0f}, after the first cycle)",
                      m["growth_mb"], None, "≤ 2 MB (none)" if budgeted else "—",
                      m["growth_mb"] <= 2 if budgeted else None, "MB")
                t.add("window memory", f"{label}: median of the last third of the readings less the middle third's",
                      m["thirds_mb"], None, "—", None, "MB")
            elif budgeted:
                t.add("window memory", f"{label}: growth (no readings)", None, None, "≤ 2 MB (none)", False, "MB")
    if not memory:
        t.add("window memory", "playthrough in a window (did not run)", None, None, "≤ 120 MB", False, "MB")

    engine = load(results, "frame_logic.json")
    frames_rows(t, engine, "engine", [("frameLogic/100", "frame of 100 busy nodes (null backend)")], 20)
    frames_rows(t, engine, "engine", [("frameLogic/500", "frame of 500 busy enemies (null backend)")], 100)
    busy = load(results, "draw.json").get("BM_BusyFrameOffscreen")
    if busy:
        ms = busy["real_time"] if busy["time_unit"] == "ms" else busy["real_time"] / 1000
        t.add("engine", "busy offscreen frame (100 sprites, 20 outlined labels, 600 particles), median of 9 runs", ms, None,
              "≤ 4 ms", ms <= 4, "ms")

    png = plot(battle, docs)
    write(docs, machine, t, png, battle, memory)
    return 0 if not t.missed else 1


def write(docs, machine, t, png, battle, memory):
    lines = [
        "# Performance",
        "",
        "What a frame, a start, a playthrough, a save and the window game's memory cost, measured against",
        "the game's budgets: 60 frames a second on a weak phone with room to spare, an immediate start,",
        "cheap saves and flat memory. Written by `bench/report` (a Release build in `build-perf/`, every",
        "benchmark in `bench/` with JSON output, hyperfine for the start-up, gnuplot for the plot); run it",
        "again to check.",
        "",
        f"Measured {machine['date']} at commit {machine['commit']} on {machine['cpu']} ({machine['cores']} cores),",
        f"load average {machine['load_before']} before and {machine['load_after']} after: the machine is shared,",
        "so single figures can move by 10 to 20 % between runs; the medians are steadier than the 99th",
        "percentiles, which catch the frames that save (a synced write) or build a screen.",
        "",
        t.markdown(),
        "",
    ]
    if t.missed:
        lines += ["**Not met:** " + "; ".join(t.missed) + ".", ""]
    else:
        lines += ["Every target is met.", ""]
    if png:
        lines += ["## A battle frame against the number of enemies", "", f"![battle frame cost]({png})", ""]
        lines += ["The whole frame (`bench_battle`, `battleScreenFrame`) is the engine's and the game's work on",
                  "the null backend: enemies' updates, their actions, the depth ordering every tenth spawn tick,",
                  "spawns (each saves the battle data when its clock's second changes: the 99th percentile), the",
                  "fever timer and particles. The battle's own logic alone (`battleFrame`) runs every part each",
                  "frame.", ""]
    lines += browser_figures(os.path.join(docs, "performance.md")).splitlines()
    lines += HOW.splitlines()
    with open(os.path.join(docs, "performance.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines).rstrip() + "\n")


BROWSER_BEGIN = "<!-- browser figures: written by tests/web/bench.js -->"
BROWSER_END = "<!-- end of browser figures -->"


def browser_figures(path):
    """The browser's figures as tests/web/bench.js last wrote them into the report: kept."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return ""
    a, b = text.find(BROWSER_BEGIN), text.find(BROWSER_END)
    return text[a:b + len(BROWSER_END)] + "\n" if 0 <= a < b else ""


HOW = """
## What each figure is

- **Frame logic** (`bench_screen_logic`, `bench_battle`): one `Director::stepFrame` on the null
  backend (nothing drawn) with the whole game running on the shipped assets and its save on disk,
  timed frame by frame; median and 99th percentile of single frames. Home idle runs the status
  bar's stamina recovery, which saves the stamina data whenever it changes (once a second while
  stamina is full); the heart burst times the frames while the big heart grows and flies; the
  battle keeps fever time running; the story taps on as soon as a line has typed out.
- **Disk writes**: frames of the idle home screen in which the store ran statements, over 600
  frames; the status bar saves only what changed, so a full stamina writes once a second.
- **Offscreen frame** (`bench_screen_draw`): one whole frame, logic and drawing, through SDL's
  software renderer into the 640 × 1136 picture, 600 frames of each screen; the battle's after
  ten seconds of fever, when its hearts are at their full number (about 500).
- **Start-up**: `tapstory --headless --offscreen` with the script `frames 1` and `quit`, timed by
  hyperfine from process start to exit (so the figure includes tearing down): a new player opens
  the story; a returning player (names set, third character) the home screen.
- **Headless play** (`bench_playthrough`): a session recorded by
  `tools/perf/record_playthrough.py` (three cycles of the story: every battle, chapter, heart
  burst, the gallery, help, stamina won back in the background) replayed on the null backend; the
  replay must run exactly the recorded number of frames.
- **getComment** (`bench_comments`): the home screen's line picker on generated tables.
- **Store** (`bench_store`): the SQLite store against a baseline that keeps every key in one XML
  file, rewritten and synced on each write.
- **Window memory** (`bench_window_memory`): the same recorded session replayed in a real window on
  a virtual display (xvfb-run), every frame drawn and presented as fast as it comes, the
  process's resident memory read every 500 frames. Growth compares the last tenth of the
  readings with the second tenth (the first is the warm-up); the memory follows the screen (a
  story screen holds more pictures than the help screen), so a small difference is the screens
  of those tenths, not growth. On a virtual display there is no GPU: with SDL's OpenGL renderer,
  Mesa's llvmpipe draws, and its own code (LLVM), its compiled shader variants (cached as new
  drawing states come) and its copies of the textures count in the process: some 80 MB more than
  the software renderer from the first frames. The budget is the game's own, measured with SDL's
  software renderer, where every picture, glyph page and frame lies in the process.
- **Engine** (`bench_frame_logic`, `bench_draw`): the engine's own synthetic frames.

## What was changed to meet the targets

- Offscreen drawing: SDL's software renderer stretches pictures through a generic per-pixel
  blitter and draws turned ones through a per-pixel triangle path (some 5 and 17 ns a pixel): a
  fever's 500 turned hearts and a field of enemies took 10 to 15 ms a frame. Stretched and turned
  pictures are now drawn by our own rasteriser (`engine/backends/sdl/soft_raster.cpp`, two pixels
  at a time, a rectangle's two triangles as one parallelogram, large batches in bands on up to 4
  threads), opaque pictures are copied without blending (and kept offscreen in the frame's own
  pixel format), rectangles are cut down to the visible part of their picture (a character
  picture is mostly clear), and the frame's clear is left out under a full-screen background.
- The comment picker reads its table without building it, and asset files are read in one read
  of their size instead of letter by letter.
- Start-up: one font object per face, resized for each use instead of a new one per size (the
  CJK face takes 1.5 ms to open), its names read once; pictures with alpha are turned into the
  renderer's format where they lie instead of in a copy.
- Memory: the picture cache keeps pictures no node uses any more only up to 24 MB (the least
  recently asked for go first); before, every picture the game ever showed stayed, and the window
  game grew to 500 MB over a playthrough. Glyph pages are tinted into copies only offscreen; a
  window modulates colour (a copy costs 4 MB). Then, with the window at 199 MB at its peak and
  176 MB steady, heaptrack showed where: the gallery built all eleven pages at once, each with a
  640 × 1136 room and a 640 × 1560 figure (68 MB), and every face of a character is a 640 × 1560
  picture laid over her whole figure, 4 MB each though the face is a small part of it. Now the
  gallery builds a page as it comes into view and lets it go as it leaves; a picture that is
  mostly clear space keeps only its ink in a window (its triangles are cut to it); and pictures'
  memory goes back to the system as soon as they go (glibc otherwise raises its threshold for
  giving big blocks their own mapping each time one is freed, and the heap kept the most the
  game ever held).
"""


if __name__ == "__main__":
    sys.exit(main())
