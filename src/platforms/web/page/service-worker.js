// Quorvane's web page, kept for use offline. SPDX-License-Identifier: MIT (LICENSE.txt)
// The build writes in the page's files and a name made of their hashes, so
// that a new release's files give a new worker: the browser, which compares
// this file at each visit, then installs it, and it keeps the new files whole
// before it takes over from the old one and drops the old files. Until then,
// the page is answered from the files of one release, never a mix.
'use strict';

const release = '@QUORVANE_PAGE_RELEASE@';
const pageFiles = [@QUORVANE_PAGE_FILES@];
// Named by the page's folder too: two releases hosted side by side on one
// site each keep their own files.
const cachePrefix = `quorvane ${self.registration.scope} `;
const cacheName = cachePrefix + release;

// Fetched past the browser's own cache, which may still hold the old files.
self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(cacheName)
        .then((cache) => cache.addAll(pageFiles.map((name) => new Request(name, {cache: 'reload'}))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names
            .filter((name) => name.startsWith(cachePrefix) && name !== cacheName)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page's files from the cache, whatever the query string (it is the
// command line); the folder's own address is its index.html.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET')
        return;
    const asked = event.request.url.split(/[?#]/)[0] === self.registration.scope
        ? 'index.html' : event.request;
    event.respondWith(caches.open(cacheName)
        .then((cache) => cache.match(asked, {ignoreSearch: true}))
        .then((kept) => kept || fetch(event.request)));
});
