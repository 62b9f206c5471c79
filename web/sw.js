// Keeps the files of one release of the page in one cache, so that after one
// visit the page opens and plays with the network off, and a new release
// takes over whole or not at all. make-site writes the release (a digest of
// every file, which the page carries too) and the list of files; the files
// that the page names (script, style, fonts) carry a digest of their bytes
// in their names.
const RELEASE = '@RELEASE@';
const FILES = @FILES@;

// Each copy of the site on an origin (/classe-a/, /classe-b/ ...) has its
// own worker and its own caches: named for its folder, then its release.
const SCOPE = self.registration.scope;
const PREFIX = `virgulon ${new URL(SCOPE).pathname} `;
const CACHE = PREFIX + RELEASE;
// Stored last: a cache without it was left unfinished.
const WHOLE = new URL('.release-stored', SCOPE).href;

const address = (file) => new URL(file, SCOPE).href;
const mine = new Set(FILES.map(address));
// A file of another release of this copy: the names make-site gives.
const named = /^(?:app\.[0-9a-f]{10}\.js|style\.[0-9a-f]{10}\.css|fonts\/comic(?:-bold)?\.[0-9a-f]{10}\.woff2)$/;

// Every file from the server itself, never from the browser's HTTP cache
// (which would hand over the previous release's files under the new
// release's name), each a whole 200 of this origin, and the page of this
// very release; only then stored. A file named after its bytes can only be
// those bytes: for it the server is asked whether the browser's copy is
// still its own (an answer without a body, 304, when it is), so that a
// first visit does not bring the page's files twice. The page is fetched
// once, under "./", and kept under its own name too. On any failure nothing
// of this release stays and the install fails: the previous release stays
// in use, and the browser tries again at a later visit.
async function storeRelease() {
  await caches.delete(CACHE);  // what an interrupted try left
  try {
    const answers = await Promise.all(FILES.filter((file) => file !== 'index.html').map(async (file) => {
      const response = await fetch(new Request(address(file), { cache: named.test(file) ? 'no-cache' : 'reload' }));
      if (response.status !== 200 || response.type !== 'basic' || response.redirected)
        throw new Error(`${file}: ${response.status} ${response.type}${response.redirected ? ' redirected' : ''}`);
      // The whole body first: a connection lost halfway fails here, before anything is stored.
      const body = await (file === './' ? response.clone().text() : response.clone().arrayBuffer());
      if (file === './' && !body.includes(`name="virgulon-release" content="${RELEASE}"`))
        throw new Error('the page on the server is of another release');
      return [file, response];
    }));
    const cache = await caches.open(CACHE);
    for (const [file, response] of answers) {
      if (file === './') await cache.put(address('index.html'), response.clone());
      await cache.put(address(file), response);
    }
    await cache.put(WHOLE, new Response(RELEASE));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(storeRelease().then(() => self.skipWaiting()));
});

// This copy's older caches go, all but the newest whole one: a page that the
// previous release opened a moment ago may still be asking for its files.
// Other copies' caches stay, and so does a cache of a release from before
// caches were named for their folder ("virgulon-<release>"): whose it is
// cannot be told.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== CACHE).reverse();
    let kept = false;
    for (const name of older) {
      if (!kept && await (await caches.open(name)).match(WHOLE)) kept = true;
      else await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The cache answers for this release's files ("?seed=N" is the same page),
// and for a previous release's, kept a while; every other request of the
// origin goes to the network untouched.
// The teacher's page is not the pupils' to fetch: out of the release's list,
// it is kept as the network last gave it, and answered from the cache offline.
const onVisit = /^(?:enseignant\.html|enseignant\.[0-9a-f]{10}\.(?:js|css))$/;
async function keptOnVisit(request, file) {
  try {
    const response = await fetch(request);
    if (response.status === 200 && response.type === 'basic' && !response.redirected)
      await (await caches.open(CACHE)).put(file, response.clone());
    return response;
  } catch (error) {
    const kept = await caches.match(file, { cacheName: CACHE }) ?? await caches.match(file);
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const file = url.href;
  if (file.startsWith(SCOPE) && onVisit.test(file.slice(SCOPE.length))) {
    event.respondWith(keptOnVisit(request, file));
    return;
  }
  const ours = mine.has(file);
  if (!ours && !(file.startsWith(SCOPE) && named.test(file.slice(SCOPE.length)))) return;
  event.respondWith((async () => {
    const cached = ours ? await caches.match(file, { cacheName: CACHE })
      : await caches.match(file).then((found) => found, () => undefined);
    return cached ?? fetch(request);
  })());
});
