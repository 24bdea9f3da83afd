// The page around the game: the save folder in IndexedDB (one writing tab), the text field laid
// over the game's edit box, sound started by the first touch, notices, fullscreen and the
// offline cache. The game itself is tapstory.js / tapstory.wasm (game/web/main.cpp).
"use strict";

window.Module = window.Module || {};

(function () {
  const Module = window.Module;
  const canvas = document.getElementById("canvas");
  const SAVE = "/save";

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
    wholeFonts: "名字里有不常用的字：完整的字体已经下载，重新载入页面后就能显示。",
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

  async function mountSave() {
    FS.mkdir(SAVE);
    const [writer, works] = await Promise.all([writerLock(), storageWorks()]);
    if (!works) {
      notice(TEXTS.noStorage);
      return; // a plain memory folder
    }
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

  // --- Fonts: the first load has the faces cut to the game's texts and the common hanzi
  // (fonts/characters.txt lists them). A name with a character beyond them makes the page fetch
  // the whole faces; they are used from the next start on (the offline cache keeps them).
  const FACES = ["rounded-mplus-1c-medium.ttf", "rounded-mplus-1c-heavy.ttf"];
  const WHOLE = "tapstory-whole-fonts";
  let known = null;
  fetch("fonts/characters.txt").then((r) => (r.ok ? r.text() : "")).then((t) => { known = new Set(Array.from(t)); })
    .catch(() => {});
  function wholeFacesWanted() {
    try { return localStorage.getItem(WHOLE) === "1"; } catch (e) { return false; }
  }
  function checkName(name) {
    if (!known || wholeFacesWanted() || Array.from(name).every((c) => known.has(c))) return;
    try { localStorage.setItem(WHOLE, "1"); } catch (e) { return; }
    Promise.all(FACES.map((f) => fetch("fonts/" + f))).then(() => notice(TEXTS.wholeFonts)).catch(() => {});
  }
  async function loadWholeFaces() {
    FS.mkdirTree("/assets-extra/fonts");
    if (!wholeFacesWanted()) return;
    try {
      const faces = await Promise.all(FACES.map((f) => fetch("fonts/" + f).then((r) => {
        if (!r.ok) throw new Error(r.status);
        return r.arrayBuffer();
      })));
      faces.forEach((bytes, i) => FS.writeFile("/assets-extra/fonts/" + FACES[i], new Uint8Array(bytes)));
      FS.symlink("/assets-extra/fonts/" + FACES[1], "/assets-extra/fonts/rounded-mplus-1m-bold.ttf");
    } catch (e) {
      console.log("whole fonts unavailable (" + e + "); the first load's faces are used");
    }
  }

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
      if (confirmed) {
        checkName(value);
        Module.ccall("tapstory_text_commit", null, ["string"], [value]);
      }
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

  Object.assign(Module, {
    canvas,
    print: (line) => console.log(line),
    printErr,
    preRun: [() => {
      if (Module.arguments) FS.writeFile(REPLAY, replay.script);
      // Each face is shipped once: the second bold name is the same face as the first.
      FS.mkdirTree("/assets/fonts");
      FS.symlink("/assets/fonts/rounded-mplus-1c-heavy.ttf", "/assets/fonts/rounded-mplus-1m-bold.ttf");
      addRunDependency("save");
      mountSave().finally(() => removeRunDependency("save"));
      addRunDependency("whole-fonts");
      loadWholeFaces().finally(() => removeRunDependency("whole-fonts"));
    }],
    onRuntimeInitialized() {
      document.getElementById("loading").hidden = true;
      window.tapstoryReady = true;
    },
  });

  // --- Offline: the build is cached by the service worker after the first visit.
  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch((e) => console.log("offline cache unavailable: " + e));
})();
