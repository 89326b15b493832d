// Keeps the whole site in the browser's cache, so the program starts without a
// network after its first visit. The build fills in the version (a digest of
// the site's files) and the file list: a new build is a new cache.
//
// A page asks for its files with its version in the address (?v=...), so a
// page that began loading under one version gets that version's files to the
// end, even when a newer worker takes over meanwhile; the worker keeps the
// previous version's cache for such pages.
'use strict';

const kPrefix = 'lagrange-interpolation-';
const kVersion = '@SITE_VERSION@';
const kCache = kPrefix + kVersion;
const kFiles = [@SITE_FILES@];

// Straight from the server, past the browser's HTTP cache, which may still
// hold the previous version's files under the same names.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
    .catch((error) => caches.delete(kCache).then(() => { throw error; }))
    .then(() => self.skipWaiting()));
});

// Keeps this version's cache and the one before it (caches are listed in the
// order they were made); the others go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => {
      const older = names.filter((name) => name.startsWith(kPrefix) && name !== kCache);
      return Promise.all(older.slice(0, -1).map((name) => caches.delete(name)));
    })
    .then(() => self.clients.claim()));
});

// The site's own files from the cache of the version the page asks for, or
// this one's; anything else as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const version = url.searchParams.get('v') || kVersion;
  event.respondWith(caches.match(request, { cacheName: kPrefix + version, ignoreSearch: true })
    .then((cached) => cached || fetch(request)));
});
