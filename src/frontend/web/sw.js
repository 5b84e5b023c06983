// SPDX-License-Identifier: MIT
// Keeps the page's files so that the game starts without the server. The page
// itself is asked of the server first (a new build is seen on the next load)
// and taken from here only when the server cannot be reached; the other files
// carry the build's version in their names, so a kept copy is never stale.
'use strict';
const kVersion = '@VERSION@';
const kCache = 'capitolium' + kVersion;
// The files the game starts with. The versioned ones were just loaded by the
// page, so the browser's own cache has them: taken from there, not fetched
// again. The page is asked of the server again, which answers "not modified"
// when it is the one the browser holds.
const kVersioned = ['capitolium.js', 'capitolium.wasm', 'manifest.webmanifest', 'icon.svg']
                       .map(f => f + kVersion);

self.addEventListener('install', event => {
  event.waitUntil(caches.open(kCache)
                      .then(cache => cache.addAll([new Request('./', {cache: 'no-cache'}), ...kVersioned]))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
                      .then(names => Promise.all(names.filter(n => n.startsWith('capitolium') && n !== kCache)
                                                     .map(n => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

function isPage(request) {
  const url = new URL(request.url);
  return request.mode === 'navigate' || url.pathname.endsWith('/index.html') ||
         url.pathname === new URL(self.registration.scope).pathname;
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (isPage(request)) {
    event.respondWith(fetch(request, {cache: 'no-cache'}).then(response => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(kCache).then(cache => cache.put('./', copy));
      }
      return response;
    }).catch(() => caches.match('./', {cacheName: kCache})
                       .then(kept => kept || caches.match('./'))
                       .then(kept => kept || Response.error())));
    return;
  }
  event.respondWith(caches.match(request).then(kept => kept || fetch(request)));
});
