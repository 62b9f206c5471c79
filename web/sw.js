// Keeps every file of the page in one cache, so that after one visit the page
// opens and plays with the network off. A new build brings a new cache name
// (make-site writes it), which replaces the old cache whole.
const CACHE = 'virgulon-@VERSION@';
const FILES = @FILES@;

// The page is fetched once, as "./", and kept under its own name too.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES)
      .then(() => cache.match('./'))
      .then((page) => cache.put('index.html', page)))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('virgulon-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cache first: the files of one build belong together. "?seed=N" is the same page.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
