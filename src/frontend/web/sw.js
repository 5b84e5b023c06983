// SPDX-License-Identifier: MIT
// Keeps the page's files so that the game starts without the server. The page
// itself is asked of the server first (a new build is seen on the next load)
// and taken from here only when the server cannot be reached; the other files
// carry the build's version in their names, so a kept copy is never stale.
'use strict';
const kVersion = '@VERSION@';
const kCache = 'capitolium' + kVersion;
const kFiles = ['./', 'capitolium.js' + kVersion, 'capitolium.wasm' + kVersion,
                'manifest.webmanifest' + kVersion, 'icon.svg' + kVersion,
                'icon-192.png' + kVersion, 'icon-512.png' + kVersion, 'FONT-LICENSE.txt'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(kCache)
                      .then(cache => cache.addAll(kFiles.map(f => new Request(f, {cache: 'reload'}))))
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
