// The page's offline worker. make-site writes the version and the file list in: every file of
// the page is cached on the first visit, under a cache named for this version, and served
// from there. The page itself is asked of the network first (a new version shows on the next
// visit), from the cache offline; the program's files carry their content's hash in their
// names, so a page only ever meets the files it was written with. An older version's cache
// goes once this one is in charge.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "blockpop-" + VERSION;
const PAGE = "./";

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("blockpop-") && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // The page whatever its query (?mode=…, ?seed=…).
    event.respondWith(fetch(request).catch(() => caches.open(CACHE)
      .then((cache) => cache.match(PAGE))
      .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
