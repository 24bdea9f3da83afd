// The offline cache: after the first visit the game starts without a network. The build's files
// are cached as they are fetched; a newer build (another BUILD stamp, set by scripts/web) replaces
// the cache of the one before.
"use strict";
const BUILD = "@BUILD@";
const CACHE = "tapstory-" + BUILD;
const CORE = ["./", "index.html", "page.js", "page.css", "tapstory-data.js", "tapstory.js", "tapstory.wasm", "tapstory.data",
  "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tapstory-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The network first (a newer build shows at once), the cache when there is none.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
