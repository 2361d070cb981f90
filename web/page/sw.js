// The site kept for use with no network, and the two isolation headers on
// every answer, so that the shared-memory engine build runs on hosts that
// cannot send them (from the second visit on: the first is not ours to
// answer). When the site is laid out, its builder writes VERSION, a digest of
// every other file, and FILES, their names: a new release is a new cache,
// installed beside the old one and taking over when no page uses the old.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'zorva-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((key) => key.startsWith('zorva-') && key !== CACHE).map((key) => caches.delete(key)))));
});

function isolated(response) {
  if (response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

// The page is one document: the site's root, with whatever state its address
// carries, is index.html.
const PAGE = new URL('index.html', self.registration.scope).href;
const ROOT = new URL('./', self.registration.scope).pathname;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const key = request.mode === 'navigate' && url.pathname === ROOT ? PAGE : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request))
    .then(isolated));
});
