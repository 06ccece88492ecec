// Keeps the page's own files so that it loads and plays with no network. The build writes the
// version (a hash of every cached file's content and of this script) and the file list into this
// script, so any change to the page gives a new script, which the browser installs beside the
// running one. The new version takes over once no tab runs the old one (a page never mixes two
// builds' files) and then deletes the older caches.
'use strict';

const version = '@QUON_OFFLINE_VERSION@';
const files = '@QUON_OFFLINE_FILES@'.split(' ');
const cacheName = `quon-${version}`;

addEventListener('install', (event) => {
  // Past any HTTP cache, so that a new version never keeps an older build's file.
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(files.map((file) => new Request(file, { cache: 'reload' })))));
});

addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('quon-') && name !== cacheName) await caches.delete(name);
    }
    // The first visit's page is served by the network; from now on it is ours.
    await clients.claim();
  })());
});

// The page's own files come from this version's cache, whatever the query (?seed=N); the folder
// itself is the page. Anything else goes to the network as it would without us.
const scope = new URL(registration.scope);
const ours = new Set(files.map((file) => new URL(file, scope).pathname));

addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin) return;
  const path = url.pathname === scope.pathname ? new URL('index.html', scope).pathname : url.pathname;
  if (!ours.has(path)) return;
  event.respondWith((async () => {
    try {
      const kept = await (await caches.open(cacheName)).match(path);
      if (kept) return kept;
    } catch {
      // Storage refused or cleared under us: the network, as if there were no service worker.
    }
    return fetch(event.request);
  })());
});
