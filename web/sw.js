// The app's service worker: keeps the app's files so it starts with no network after the first
// visit, and serves every page of its scope cross-origin isolated (the app's threads need
// SharedArrayBuffer, which browsers give only to such pages), so any static web server will do.
const CACHE = 'tumbo-v1';
const FILES = ['tumbo.html', 'tumbo.js', 'tumbo.wasm', 'tumbo.worker.js', 'tumbo.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === 'opaque') return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

// The network first (a new build reaches the phone as soon as it is online), the cache when there
// is none. Only the app's own files are kept; other requests pass untouched.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.substring(url.pathname.lastIndexOf('/') + 1) || 'tumbo.html';
  const own = FILES.includes(name);
  event.respondWith(fetch(event.request)
    .then((response) => {
      if (own && response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(name, copy));
      }
      return isolated(response);
    })
    .catch(() => caches.match(name).then((cached) => isolated(cached) || Response.error())));
});
