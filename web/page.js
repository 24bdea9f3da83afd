// The page around the game: its assets in two packages, the save folder in IndexedDB (one
// writing tab), the text field laid over the game's edit box, sound started by the first touch,
// notices, fullscreen and the offline cache. The game itself is tapstory.js / tapstory.wasm
// (game/web/main.cpp).
"use strict";

window.Module = window.Module || {};

(function () {
  const Module = window.Module;
  const canvas = document.getElementById("canvas");
  const SAVE = "/save";
  // Where the time to the first frame goes (window.tapstoryLoadMarks()).
  const mark = (what) => performance.mark("tapstory:" + what);
  mark("page");

  // --- The offline cache (sw.js) is named by the build's stamp. The page puts its own large
  // downloads in it, so that the service worker never fetches them a second time.
  const BUILD = (document.querySelector('meta[name="tapstory-build"]') || {}).content || "";
  const offline = "caches" in window && "serviceWorker" in navigator && location.protocol !== "file:" && BUILD;
  function keep(url, response) {
    if (!offline) return;
    caches.open("tapstory-" + BUILD).then((c) => c.put(url, response)).catch(() => {});
  }
  function download(url) {
    return fetch(url).then((r) => {
      if (!r.ok) throw new Error(url + ": HTTP " + r.status);
      keep(url, r.clone());
      return r;
    });
  }

  // --- The game's code: compiled while it downloads, from the start of the page.
  const wasm = download("tapstory.wasm").then((r) =>
    (WebAssembly.compileStreaming && /^application\/wasm\b/.test(r.headers.get("Content-Type") || "")
      ? WebAssembly.compileStreaming(r)
      : r.arrayBuffer().then((bytes) => WebAssembly.compile(bytes))))
    .then((m) => { mark("wasm compiled"); return m; });
  Module.instantiateWasm = (imports, done) => {
    wasm.then((m) => WebAssembly.instantiate(m, imports).then((instance) => done(instance, m)))
      .catch((e) => failed("the game's code", e));
    return {};
  };

  // --- The assets, in two packages (scripts/web): "first" holds what the first screens show and
  // is unpacked before the game starts; "later" holds the rest and is fetched after the first
  // frame. A package is a data file and its list of files (name, start, end).
  function fetchPackage(name) {
    return Promise.all([download(name + ".json").then((r) => r.json()), download(name + ".data").then((r) => r.arrayBuffer())])
      .then(([list, data]) => ({ files: list.files, data: new Uint8Array(data) }));
  }
  // A file already there (a font the game has open) is replaced whole: the open one reads on
  // from the old copy until the game opens the file again.
  function unpack(pkg, skip) {
    for (const f of pkg.files) {
      if (skip && skip(f.filename)) continue;
      const dir = f.filename.slice(0, f.filename.lastIndexOf("/"));
      FS.mkdirTree(dir);
      const part = f.filename + ".part";
      FS.writeFile(part, pkg.data.subarray(f.start, f.end), { canOwn: true });
      FS.rename(part, f.filename);
    }
  }
  const firstPackage = fetchPackage("first").then((p) => { mark("assets fetched"); return p; });
  function failed(what, e) {
    console.error("page: cannot load " + what + " (" + e + ")");
    const loading = document.getElementById("loading");
    loading.textContent = "加载失败，请检查网络后刷新页面。";
    loading.hidden = false;
  }

  // --- Notices: one popup at a time, each said once a page load.
  const notices = [];
  const said = new Set();
  function notice(text) {
    if (said.has(text)) return;
    said.add(text);
    notices.push(text);
    if (notices.length === 1) showNotice();
  }
  function showNotice() {
    document.getElementById("notice-text").textContent = notices[0];
    document.getElementById("notice").hidden = false;
  }
  document.getElementById("notice-ok").addEventListener("click", () => {
    notices.shift();
    if (notices.length) showNotice();
    else document.getElementById("notice").hidden = true;
  });

  const TEXTS = {
    readOnly: "游戏已在另一个标签页中打开。这个标签页只能看，不会保存进度；请关闭其他标签页后刷新。",
    noStorage: "浏览器不允许本页保存数据（隐私模式或存储已关闭）。游戏可以继续玩，但进度只保存在内存里，关闭页面后会丢失。",
    full: "浏览器的存储空间已满，进度无法再保存。游戏可以继续玩，但之后的进度关闭页面后会丢失。",
    noWholeFonts: "名字里有不常用的字，但完整的字体现在下载不了：这些字暂时显示不出来，联网后刷新页面即可。",
    later: "游戏的其余内容下载不了，请检查网络后刷新页面。",
  };

  // --- The save: IDBFS under /save, written back after every committed change of the store.
  // mode: "idb" (this tab writes), "readonly" (another tab writes), "memory" (no storage).
  const save = {
    mode: "memory",
    busy: false,
    again: false,
    stamp: 0,
    // Every file of the folder gets a newer time than the last copy, so that each copy takes the
    // whole folder (IDBFS copies by modification time, in milliseconds) in one transaction.
    touchAll(path) {
      for (const name of FS.readdir(path)) {
        if (name === "." || name === "..") continue;
        const full = path + "/" + name;
        const st = FS.stat(full);
        if (FS.isDir(st.mode)) this.touchAll(full);
        else FS.utime(full, this.stamp, this.stamp);
      }
    },
    sync() {
      if (this.mode !== "idb") return;
      if (this.busy) { this.again = true; return; }
      this.busy = true;
      // After the refresh that wrote: every write of that refresh is in this one copy.
      setTimeout(() => {
        this.stamp = Math.max(Date.now(), this.stamp + 1);
        try { this.touchAll(SAVE); } catch (e) { /* the folder is still being made */ }
        FS.syncfs(false, (err) => {
          this.busy = false;
          if (err) {
            this.mode = "memory";
            console.warn("save: cannot write to IndexedDB (" + err + "); playing on from memory");
            notice(TEXTS.full);
            return;
          }
          if (this.again) { this.again = false; this.sync(); }
        });
      }, 0);
    },
  };
  Module.tapstorySave = save;

  // One writer among the tabs: the first holds a lock for as long as it lives.
  function writerLock() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request("tapstory-save", { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined; // held until the tab goes
      }).catch(() => resolve(true));
    });
  }

  // IndexedDB may be refused outright (private mode, storage off): tried before IDBFS is.
  function storageWorks() {
    return new Promise((resolve) => {
      try {
        const req = indexedDB.open("tapstory-probe");
        req.onsuccess = () => { req.result.close(); resolve(true); };
        req.onerror = () => resolve(false);
      } catch (e) { resolve(false); }
    });
  }

  // IDBFS writes a copy's files in one transaction, but a file it cannot write (storage full)
  // does not undo the others: the transaction would still keep them, and the save in IndexedDB
  // would be half of one copy and half of the one before. A refused file ends the transaction
  // instead, so that it keeps nothing of that copy.
  function wholeCopies() {
    for (const name of ["storeRemoteEntry", "removeRemoteEntry"]) {
      const write = IDBFS[name];
      IDBFS[name] = (store, ...args) => {
        const callback = args.pop();
        write(store, ...args, (err) => {
          if (err) try { store.transaction.abort(); } catch (e) { /* ended already */ }
          callback(err);
        });
      };
    }
  }

  async function mountSave() {
    FS.mkdir(SAVE);
    const [writer, works] = await Promise.all([writerLock(), storageWorks()]);
    if (!works) {
      notice(TEXTS.noStorage);
      return; // a plain memory folder
    }
    wholeCopies();
    FS.mount(IDBFS, {}, SAVE);
    const loaded = await new Promise((resolve) => FS.syncfs(true, (err) => resolve(!err)));
    if (!loaded) {
      notice(TEXTS.noStorage);
      return;
    }
    save.mode = writer ? "idb" : "readonly";
    if (!writer) notice(TEXTS.readOnly);
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  }

  // --- Fonts. The first package has the faces cut to the game's own texts
  // (fonts/first-characters.txt lists them); the second brings them cut to those and the common
  // hanzi of names (fonts/characters.txt); a name with a character beyond them makes the page
  // fetch the whole faces. Each time the game opens the fuller faces at once; a name waits to be
  // given to the game until its characters can be drawn.
  const FACES = ["rounded-mplus-1c-medium.ttf", "rounded-mplus-1c-heavy.ttf"];
  const FONTS = "/assets-extra/fonts/";
  const WHOLE = "tapstory-whole-fonts";
  const fonts = {
    level: "first", // the faces the game has: "first", "named" (the second package's) or "whole"
    first: null,    // the characters of the first and of the second package's faces
    named: null,
    lists: null,
    whole: null,    // the whole faces on their way
    read(file) { return fetch("fonts/" + file).then((r) => (r.ok ? r.text() : Promise.reject(r.status))).then((t) => new Set(Array.from(t))); },
    canDraw(letters) {
      const known = this.level === "first" ? this.first : this.named;
      return this.level === "whole" || (known !== null && letters.every((c) => known.has(c)));
    },
    link() {
      try { FS.unlink(FONTS + "rounded-mplus-1m-bold.ttf"); } catch (e) { /* not there yet */ }
      FS.symlink(FONTS + FACES[1], FONTS + "rounded-mplus-1m-bold.ttf");
    },
    wholeWanted() {
      try { return localStorage.getItem(WHOLE) === "1"; } catch (e) { return false; }
    },
    fetchWhole() {
      if (!this.whole) {
        this.whole = Promise.all(FACES.map((f) => download("fonts/" + f).then((r) => r.arrayBuffer())))
          .then((faces) => {
            FS.mkdirTree(FONTS);
            faces.forEach((bytes, i) => {
              FS.writeFile(FONTS + FACES[i] + ".part", new Uint8Array(bytes), { canOwn: true });
              FS.rename(FONTS + FACES[i] + ".part", FONTS + FACES[i]);
            });
            this.link();
            this.level = "whole";
            try { localStorage.setItem(WHOLE, "1"); } catch (e) { /* asked for again next time */ }
          });
        this.whole.catch(() => { this.whole = null; });
      }
      return this.whole;
    },
    // Resolves once every character of `text` can be drawn, or cannot be helped.
    async cover(text) {
      const letters = Array.from(text);
      if (this.level === "whole") return;
      // A letter even the whole faces lack: the game refuses the name, so nothing is fetched.
      if (!Module.ccall("tapstory_fonts_draw", "number", ["string"], [text])) return;
      waiting(true);
      try {
        if (!this.lists) this.readLists();
        await this.lists;
        if (this.canDraw(letters)) return;
        if (!later.done && this.named && letters.every((c) => this.named.has(c))) await later.arrived;
        if (this.canDraw(letters)) return;
        await this.fetchWhole();
        Module.ccall("tapstory_fonts_changed", null, [], []);
      } catch (e) {
        console.log("page: the whole fonts cannot be fetched (" + e + ")");
        notice(TEXTS.noWholeFonts);
      } finally {
        waiting(false);
      }
    },
    // After the first frame: which characters the faces have.
    readLists() {
      this.lists = Promise.all([this.read("first-characters.txt"), this.read("characters.txt")])
        .then(([first, named]) => { this.first = first; this.named = named; })
        .catch(() => {});
    },
    // Before the game starts: the whole faces for a player whose name needed them.
    async atStart() {
      FS.mkdirTree(FONTS);
      if (!this.wholeWanted()) return;
      try {
        await this.fetchWhole();
      } catch (e) {
        console.log("page: the whole fonts are unavailable (" + e + "); the packaged faces are used");
      }
    },
  };

  // --- The text field over the game's edit box.
  const field = document.getElementById("name-field");
  const textField = {
    isOpen: false,
    max: 0,
    composing: false,
    open(x, y, w, h, text, max) {
      const r = canvas.getBoundingClientRect();
      Object.assign(field.style, {
        left: r.left + x + "px", top: r.top + y + "px", width: w + "px", height: h + "px",
        fontSize: Math.max(14, Math.round(h * 0.55)) + "px",
      });
      this.max = max;
      field.value = text;
      field.hidden = false;
      this.isOpen = true;
      field.focus();
    },
    close() {
      if (!this.isOpen) return;
      this.isOpen = false;
      field.hidden = true;
      field.blur();
      canvas.focus();
    },
    limit() {
      if (this.max <= 0 || this.composing) return;
      const letters = Array.from(field.value);
      if (letters.length > this.max) field.value = letters.slice(0, this.max).join("");
    },
    finish(confirmed) {
      if (!this.isOpen) return;
      this.limit();
      const value = field.value;
      this.close();
      if (confirmed) fonts.cover(value).then(() => Module.ccall("tapstory_text_commit", null, ["string"], [value]));
      else Module.ccall("tapstory_text_cancel", null, [], []);
    },
  };
  field.addEventListener("compositionstart", () => { textField.composing = true; });
  field.addEventListener("compositionend", () => { textField.composing = false; textField.limit(); });
  field.addEventListener("input", () => textField.limit());
  field.addEventListener("keydown", (e) => {
    if (e.isComposing || e.keyCode === 229) return; // the IME's own Enter picks a candidate
    if (e.key === "Enter") { e.preventDefault(); textField.finish(true); }
    else if (e.key === "Escape") { e.preventDefault(); textField.finish(false); }
    e.stopPropagation(); // the game's keys are not the field's
  });
  field.addEventListener("blur", () => textField.finish(true));
  Module.tapstoryTextField = textField;

  // --- Sound (engine/backends/web/page_audio.cpp): Web Audio, made on the first touch or key as
  // browsers require. Music asked for before then starts with it.
  const audio = {
    ctx: null,
    buffers: new Map(), // path -> Promise of an AudioBuffer (null when it does not decode)
    song: { path: "", loop: true, on: false, paused: false, source: null, token: 0 },
    live: new Map(), // effect id -> { source, gain }
    nextId: 1,
    effectsPaused: false,
    start() {
      if (!this.ctx) {
        const Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        this.ctx = new Ctx();
        this.playSong();
      }
      if (this.ctx.state === "suspended") this.ctx.resume().catch(() => {});
    },
    // The sounds are not in the first load's package: each is fetched from the site when first
    // played (and kept by the offline cache).
    buffer(path) {
      if (!this.buffers.has(path)) {
        const url = "assets/" + path.replace(/^\/+/, "");
        const p = fetch(url).then((r) => {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.arrayBuffer();
        }).then((bytes) => this.ctx.decodeAudioData(bytes)).catch((e) => {
          console.warn("[warn] audio: cannot play " + url + " (" + e + ")");
          return null;
        });
        this.buffers.set(path, p);
      }
      return this.buffers.get(path);
    },
    stopSong() {
      const s = this.song;
      s.token++;
      if (s.source) { try { s.source.stop(); } catch (e) { /* not started */ } s.source = null; }
    },
    playSong() {
      const s = this.song;
      this.stopSong();
      if (!this.ctx || !s.on || s.paused || !s.path) return;
      const token = s.token;
      this.buffer(s.path).then((buf) => {
        if (!buf || token !== s.token) return;
        const src = this.ctx.createBufferSource();
        src.buffer = buf;
        src.loop = s.loop;
        src.connect(this.ctx.destination);
        src.start();
        s.source = src;
      });
    },
    music(what, path, loop) {
      const s = this.song;
      if (what === "play") Object.assign(s, { path, loop, on: true, paused: false });
      else if (what === "stop") s.on = false;
      else if (what === "pause") s.paused = true;
      else if (what === "resume") s.paused = false;
      if (what === "pause" || what === "stop") this.stopSong();
      else this.playSong();
    },
    effect(path, loop, pitch, pan, gain) {
      if (!this.ctx || this.effectsPaused) return -1;
      const id = this.nextId++;
      this.buffer(path).then((buf) => {
        if (!buf) return;
        const src = this.ctx.createBufferSource();
        src.buffer = buf;
        src.loop = loop;
        src.playbackRate.value = pitch > 0 ? pitch : 1;
        const g = this.ctx.createGain();
        g.gain.value = Math.min(1, Math.max(0, gain));
        let last = g;
        if (this.ctx.createStereoPanner) {
          const p = this.ctx.createStereoPanner();
          p.pan.value = Math.min(1, Math.max(-1, pan));
          g.connect(p);
          last = p;
        }
        last.connect(this.ctx.destination);
        src.connect(g);
        src.onended = () => this.live.delete(id);
        this.live.set(id, { source: src });
        src.start();
      });
      return id;
    },
    effects(what) {
      if (what === "pause") this.effectsPaused = true;
      else if (what === "resume") this.effectsPaused = false;
      if (what === "pause" || what === "stop") {
        for (const { source } of this.live.values()) { try { source.stop(); } catch (e) { /* done */ } }
        this.live.clear();
      }
    },
  };
  Module.tapstoryAudio = audio;
  for (const type of ["pointerdown", "touchend", "keydown"])
    window.addEventListener(type, () => audio.start(), { capture: true, passive: true });
  window.tapstoryAudioState = () => ({
    started: audio.ctx !== null && audio.ctx.state === "running",
    music: audio.song.on && !audio.song.paused ? audio.song.path : "",
  });

  // --- Reminders (game/web/PageReminders.h): shown as notifications while the page is open,
  // once the player has allowed them; the permission is asked on a touch after the first
  // reminder was kept.
  const SHOWN = "tapstory-reminder-shown";
  const reminders = {
    timers: new Map(),
    wanted: false,
    show(text) {
      if (!("Notification" in window) || Notification.permission !== "granted") return false;
      try { new Notification("tapstory", { body: text, icon: "icon-192.png", lang: "zh-CN" }); } catch (e) { return false; }
      return true;
    },
    schedule(unit, delaySeconds, text) {
      this.cancel(unit);
      this.wanted = true;
      this.timers.set(unit, setTimeout(() => { this.timers.delete(unit); this.show(text); }, delaySeconds * 1000));
    },
    cancel(unit) {
      if (this.timers.has(unit)) clearTimeout(this.timers.get(unit));
      this.timers.delete(unit);
    },
    due(number, text) {
      let shown = "";
      try { shown = localStorage.getItem(SHOWN) || ""; } catch (e) { /* no storage */ }
      if (shown === String(number)) return;
      this.wanted = true;
      if (this.show(text)) try { localStorage.setItem(SHOWN, String(number)); } catch (e) { /* no storage */ }
    },
    ask() {
      if (!this.wanted || !("Notification" in window) || Notification.permission !== "default") return;
      this.wanted = false;
      Notification.requestPermission().catch(() => {});
    },
  };
  Module.tapstoryReminders = reminders;
  window.addEventListener("pointerup", () => reminders.ask(), { capture: true, passive: true });
  window.tapstoryReminders = () => Array.from(reminders.timers.keys());

  // --- No gesture of the page's own on the game.
  for (const type of ["gesturestart", "dblclick"])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  // --- Fullscreen.
  const full = document.getElementById("fullscreen");
  if (!document.fullscreenEnabled) full.hidden = true;
  full.addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });

  // --- The game's log: information to the console's log, warnings and errors as such.
  function printErr(line) {
    if (line.startsWith("[warn]")) console.warn(line);
    else if (line.startsWith("[error]")) console.error(line);
    else console.log(line);
  }

  // --- Waiting for assets on their way (a scene change held until the second package is in, a
  // name until its characters can be drawn): the loading notice over the game, which takes no
  // touch or key meanwhile.
  const loading = document.getElementById("loading");
  let waits = 0;
  function waiting(on) {
    waits = Math.max(0, waits + (on ? 1 : -1));
    loading.classList.toggle("over", waits > 0);
    loading.hidden = waits === 0 && window.tapstoryReady === true;
  }
  Module.tapstoryWaiting = waiting;
  window.addEventListener("keydown", (e) => { if (waits > 0 && e.target !== field) e.stopPropagation(); }, { capture: true });

  // --- The second package, fetched after the first frame.
  const later = {
    done: false,
    arrived: null,
    // `beforeGame`: fetched before the game starts (a replay, whose frames must not wait).
    start(beforeGame = false) {
      if (this.arrived) return this.arrived;
      if (!beforeGame) Module.ccall("tapstory_assets_arriving", null, [], []);
      this.arrived = this.fetch(0).then((pkg) => {
        // Whole faces already in place are not replaced by the smaller ones.
        const whole = fonts.level === "whole";
        unpack(pkg, (name) => whole && name.startsWith(FONTS));
        if (!whole) { fonts.link(); fonts.level = "named"; }
        mark("later assets");
      }).catch((e) => {
        console.error("page: cannot load the rest of the assets (" + e + ")");
        notice(TEXTS.later);
      }).finally(() => {
        this.done = true;
        if (!beforeGame) Module.ccall("tapstory_assets_arrived", null, [], []);
      });
      return this.arrived;
    },
    fetch(attempt) {
      return fetchPackage("later").catch((e) => {
        if (attempt >= 4) throw e;
        return new Promise((r) => setTimeout(r, 1000 * 2 ** attempt)).then(() => this.fetch(attempt + 1));
      });
    },
  };

  // --- Offline: after the first visit the service worker starts the game without a network.
  // A newer build's worker (another stamp) is looked for at once, not when the browser gets to it.
  function offlineCache() {
    if (!offline) return;
    navigator.serviceWorker.register("sw.js").then((r) => r.update())
      .catch((e) => console.log("offline cache unavailable: " + e));
  }

  // --- For tests and measurements.
  window.tapstoryState = () => JSON.parse(Module.ccall("tapstory_state", "string", [], []));
  window.tapstoryFrameStats = () => JSON.parse(Module.ccall("tapstory_frame_stats", "string", [], []));
  window.tapstoryFrameStatsReset = () => Module.ccall("tapstory_frame_stats_reset", null, [], []);
  window.tapstoryFrameTimes = () => JSON.parse(Module.ccall("tapstory_frame_times", "string", [], []));
  window.tapstoryHeap = () => JSON.parse(Module.ccall("tapstory_heap_stats", "string", [], []));
  window.tapstoryReplayProgress = () => JSON.parse(Module.ccall("tapstory_replay_progress", "string", [], []));
  // A runner script played instead of the player (game/web/PageReplay.h), for the benchmarks:
  // window.tapstoryReplay = { script, framesPerRefresh } set before the page loads.
  const replay = window.tapstoryReplay;
  const REPLAY = "/replay.txt";
  if (replay && typeof replay.script === "string")
    Module.arguments = ["--replay", REPLAY, "--frames-per-refresh", String(replay.framesPerRefresh || 1)];
  window.tapstorySaveMode = () => save.mode;
  window.tapstorySaveIdle = () => !save.busy;
  window.tapstoryAssetsIn = () => later.done;
  window.tapstoryFonts = () => fonts.level;
  window.tapstoryLoadMarks = () => Object.fromEntries(performance.getEntriesByType("mark")
    .filter((m) => m.name.startsWith("tapstory:")).map((m) => [m.name.slice(9), m.startTime]));

  // A scripted run (page address with ?script): the desktop runner's commands, one a call, and
  // the pictures its `shot` takes of the canvas, as PNG data addresses by file name.
  const scripted = new URLSearchParams(location.search).has("script");
  if (scripted) Module.arguments = ["--script"];
  const shots = {};
  let lastShot = "";
  Module.tapstoryKeepShot = (name, fresh) => {
    if (fresh || !lastShot) lastShot = canvas.toDataURL("image/png");
    shots[name] = lastShot;
  };
  window.tapstoryScript = (line) => JSON.parse(Module.ccall("tapstory_script", "string", ["string"], [line]));
  window.tapstoryShot = (name) => shots[name] || null;

  Object.assign(Module, {
    canvas,
    print: (line) => console.log(line),
    printErr,
    preRun: [() => {
      const replaying = Module.arguments && Module.arguments[0] === "--replay";
      if (replaying) FS.writeFile(REPLAY, replay.script);
      // A replayed or scripted run has all the assets before it starts: its frames never wait.
      if (replaying || scripted) {
        addRunDependency("later");
        later.start(true).then(() => removeRunDependency("later"));
      }
      addRunDependency("assets");
      firstPackage.then((pkg) => {
        unpack(pkg);
        // Each face is shipped once: the second bold name is the same face as the first.
        FS.symlink("/assets/fonts/rounded-mplus-1c-heavy.ttf", "/assets/fonts/rounded-mplus-1m-bold.ttf");
        mark("assets unpacked");
        removeRunDependency("assets");
      }).catch((e) => failed("the assets", e)); // the game does not start without them
      addRunDependency("save");
      mountSave().finally(() => removeRunDependency("save"));
      addRunDependency("whole-fonts");
      fonts.atStart().finally(() => removeRunDependency("whole-fonts"));
    }],
    onRuntimeInitialized() {
      mark("runtime");
      window.tapstoryReady = true;
      loading.hidden = waits === 0;
    },
    postRun: [() => mark("started")],
    tapstoryFirstFrame() {
      mark("first frame");
      setTimeout(() => { later.start(); fonts.readLists(); offlineCache(); }, 0);
    },
  });
})();
