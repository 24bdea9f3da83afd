// The offline cache: after the first visit the game starts without a network. The cache is named
// by the build's stamp (set by scripts/web); a newer build's worker replaces the one before and
// drops its cache.
//
// Nothing is downloaded twice: the page puts its own large downloads (the game's code, its
// asset packages, the whole fonts) in this cache as they come (web/page.js), and responses the
// worker passes on are kept as they go by. Installing fetches only the page's small files, which
// it loaded before it had a worker and cannot hand over.
"use strict";
const BUILD = "@BUILD@";
const CACHE = "tapstory-" + BUILD;
const SMALL = ["./", "index.html", "page.js", "page.css", "tapstory.js", "manifest.webmanifest", "icon-192.png",
  "icon-512.png", "fonts/first-characters.txt", "fonts/characters.txt"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(SMALL.map((url) => cache.match(url).then((hit) => hit || cache.add(url)))))
    .then(() => self.skipWaiting()));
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
      // Not once a newer build's worker has dropped this one's cache (opening would make it anew).
      const copy = response.clone();
      caches.has(CACHE).then((kept) => kept && caches.open(CACHE).then((cache) => cache.put(request, copy)));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
