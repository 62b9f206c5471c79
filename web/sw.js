// Keeps the files of one release of the page in one cache, so that after one
// visit the page opens and plays with the network off, and a new release
// takes over whole or not at all. make-site writes the release (a digest of
// every file, which the page carries too), every file with the SHA-256 of
// its bytes, and the pattern of the names of the files that the page names
// (script, style, fonts), which carry a digest of their bytes.
const RELEASE = '@RELEASE@';
const FILES = @FILES@;
const NAMED = new RegExp(@NAMED@);

// Each copy of the site on an origin (/classe-a/, /classe-b/ ...) has its
// own worker and its own caches: named for its folder, then its release.
const SCOPE = self.registration.scope;
const PREFIX = `virgulon ${new URL(SCOPE).pathname} `;
const CACHE = PREFIX + RELEASE;
// Stored last: a cache without it was left unfinished.
const WHOLE = new URL('.release-stored', SCOPE).href;

const address = (file) => new URL(file, SCOPE).href;
// The release on the server, which the page asks for at each load.
const PROBE = address('@RELEASE_PROBE@');
const mine = new Set(Object.keys(FILES).map(address));

// Every file of this release, each a whole 200 of this origin with the
// very bytes of this release (its SHA-256; the page's too), and only then
// stored. Each comes from the server itself, never from the browser's HTTP
// cache (which may hold the previous release's page or worker), but for the
// files named after their bytes: those can only be those bytes, and the
// browser's copy of the page's load is taken as it is, so that a first visit
// does not bring them twice. (Asking the server whether that copy is still
// its own, 304, does not do: Apache's compression changes the ETag of what
// it compresses, "-gzip", and then never recognises it.) A copy that is not
// those bytes after all is fetched again from the server. The page is
// fetched once, under "./", and kept under its own name too. On any failure
// nothing of this release stays and the install fails: the previous release
// stays in use, and the browser tries again at a later visit.
async function fetchFile(file, cache) {
  const response = await fetch(new Request(address(file), { cache }));
  if (response.status !== 200 || response.type !== 'basic' || response.redirected)
    throw new Error(`${file}: ${response.status} ${response.type}${response.redirected ? ' redirected' : ''}`);
  // The whole body first: a connection lost halfway fails here, before anything is stored.
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('') === FILES[file] ? response : null;
}

async function storeRelease() {
  await caches.delete(CACHE);  // what an interrupted try left
  try {
    const answers = await Promise.all(Object.keys(FILES).filter((file) => file !== 'index.html').map(async (file) => {
      const response = (NAMED.test(file) && await fetchFile(file, 'force-cache').catch(() => null)) || await fetchFile(file, 'reload');
      if (!response) throw new Error(`${file}: not the file of release ${RELEASE} (another release on the server?)`);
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

// The teachers' guide and the teacher's page beside the page are no part of
// a release, and not fetched at install (a pupil's first visit needs none of
// them): each of their files is kept as the server sends it, when it is
// opened, and answered from that copy when the network fails, so that what
// was opened once opens offline too. One copy per folder, in a cache of its
// own that a new release leaves alone; make-site gives the pattern of their
// names (ON_VISIT).
const VISITED = `virgulon-visited ${new URL(SCOPE).pathname}`;
const ON_VISIT = new RegExp(@ON_VISIT@);
async function keptOnVisit(event, file) {
  try {
    const response = await fetch(event.request);
    if (response.status === 200 && response.type === 'basic' && !response.redirected) {
      const copy = response.clone();
      event.waitUntil(caches.open(VISITED).then((cache) => cache.put(file, copy)));
    }
    return response;
  } catch (error) {
    const kept = await caches.match(file, { cacheName: VISITED });
    if (kept) return kept;
    throw error;
  }
}

// The cache answers for this release's files ("?seed=N" is the same page),
// and for a previous release's, kept a while; the release file goes to the
// network, answered by the worker when it cannot be reached; every other
// request of the origin goes to the network untouched.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const file = url.href;
  // Offline, the release on the server is this one, as far as the page can tell.
  if (file === PROBE) {
    event.respondWith(fetch(request).catch(() => new Response(`${RELEASE}\n`)));
    return;
  }
  if (file.startsWith(SCOPE) && ON_VISIT.test(file.slice(SCOPE.length))) {
    event.respondWith(keptOnVisit(event, file));
    return;
  }
  const ours = mine.has(file);
  if (!ours && !(file.startsWith(SCOPE) && NAMED.test(file.slice(SCOPE.length)))) return;
  event.respondWith((async () => {
    const cached = ours ? await caches.match(file, { cacheName: CACHE })
      : await caches.match(file).then((found) => found, () => undefined);
    return cached ?? fetch(request);
  })());
});
