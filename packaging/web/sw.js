// Keeps every file of one build in a cache of its own, so that the game starts
// with no network after the first visit. scripts/build-web fills in the build's
// version and its list of files (every file of the site but the analysis
// engine, which is kept when it is first fetched; the search worker's script
// and module among them).
//
// One version at a time: a new build's worker fills its own cache and then
// waits while pages of the old one are open; the page takes it at its next
// start, before it loads any file of the game (index.html), so no page ever
// runs files of two versions. The first worker of a browser takes over at once.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'chess-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

// A page at its start asks the waiting new version to take over before a
// moment it names (`until`, the clock's milliseconds); after it, the page has
// started the old version and needs that version's files, so a request heard
// later (a worker woken late, a message held up) is left alone and the new
// version waits for the next start. Pages of earlier builds name no moment.
self.addEventListener('message', (event) => {
  const data = event.data;
  if (!data || data.type !== 'take-new-version') return;
  if (typeof data.until === 'number' && Date.now() > data.until) {
    console.log('service worker: a request to take over came after its time; the new version waits for the next start');
    return;
  }
  event.waitUntil(self.skipWaiting());
  if (event.source) event.source.postMessage({ type: 'taking-new-version' });
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('chess-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page itself, whatever its query: index.html of this build.
  const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
  // A file the first start did not fetch (the analysis engine) is kept in
  // this version's cache once it has come, so it works offline from then on.
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
        if (response.ok && url.pathname.includes('/stockfish-')) cache.put(request, response.clone());
        return response;
      }))));
});
