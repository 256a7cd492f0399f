// sw.js - keeps every file of the page, so that it opens with no network
// after the first visit. The build writes the page's version (a digest of
// its files) in place of the marker below: a new build is a new cache, and
// the old one goes once the new worker takes over.
'use strict';

const VERSION = '@VERSION@';
const CACHE = `pic-viewer-${VERSION}`;
const FILES = ['./', 'index.html', 'style.css', 'file_hint.js', 'app.js', 'pic.js', 'pic_api.js', 'worker.js',
  'shape_list.js', 'draw.js', 'zip.js', 'draw_worker.js', 'pic.wasm', 'icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'manifest.webmanifest',
  'samples/bar.pic', 'samples/line.pic', 'samples/pie.pic', 'samples/text.pic'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('pic-viewer-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Files shared with the installed app (the manifest's share target) come
// as a form posted to ./share: they wait in a cache of their own for the
// page, which is opened with ?shared and takes them.
const SHARED = 'pic-viewer-shared';

async function takeShared(request) {
  const form = await request.formData();
  const cache = await caches.open(SHARED);
  let n = 0;
  for (const file of form.getAll('files')) {
    if (typeof file === 'string') continue;
    await cache.put(`shared/${Date.now()}-${n++}`, new Response(file, {
      headers: { 'X-File-Name': encodeURIComponent(file.name || 'shared.pic') },
    }));
  }
  return Response.redirect('./?shared', 303);
}

// The page's own files from the cache (the query left aside: ?limit= is
// the same page), anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method === 'POST' && new URL(request.url).pathname.endsWith('/share')) {
    event.respondWith(takeShared(request));
    return;
  }
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
