// Keeps the game on the phone: its files are stored when the page is first opened, and every
// load asks the network first (so a new build arrives whole) and takes the stored copy when
// there is no network. Only the game's own files are kept; anything else goes by.
"use strict";
const kCache = "keyrain-game";
const kFiles = [
  "./", "index.html", "keyrain-page.js", "keyrain.js", "keyrain.wasm", "keyrain.data",
  "manifest.webmanifest", "icons/icon-128.png", "icons/icon-256.png", "icons/icon-512.png",
];
const kKept = new Set(kFiles.map((file) => new URL(file, self.registration.scope).href));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = "";
  if (request.method !== "GET" || !kKept.has(url.href)) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(url.href, response.clone());
      return response;
    } catch (offline) {
      const kept = await cache.match(url.href);
      if (kept) return kept;
      throw offline;
    }
  })());
});
