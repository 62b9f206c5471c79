// A small static server for the built site, as an ordinary web host serves it:
// gzip for text and WebAssembly when the browser accepts it, woff2 and images
// as they are, validators (ETag, Last-Modified) and 304 answers, or the
// caching headers of other hosts, and a school's strict Content-Security-
// Policy. It counts the bytes of every response body it sends, so the bench
// reads the real figures, and it can switch releases, refuse or hold a file,
// or cut the network, for the tests of updates and offline use.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

export const root = fileURLToPath(new URL('../..', import.meta.url));
// VIRGULON_SITE serves another build of the site (tools/web builds this one).
export const site = process.env.VIRGULON_SITE ?? join(root, 'build-web', 'site');

const types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.woff2': 'font/woff2',
    '.txt': 'text/plain; charset=utf-8',
};
// Already compressed: sent as they are.
const stored = new Set(['.woff2', '.png', '.ico']);

// The Content-Security-Policies schools' servers send with every answer: the
// page must work whole under each. The first, the most common, is the one
// the tests serve unless told otherwise.
export const schoolPolicies = [
    "default-src 'self'",
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:",
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; font-src 'self'; " +
        "connect-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'; " +
        "frame-ancestors 'self'",
];
export const schoolPolicy = schoolPolicies[0];

// The caching headers of ordinary web hosts, each as a function of the file:
// validators only (the default), none at all, "no-cache", an hour's
// freshness, or no validator but a Last-Modified a week old (which the
// browser takes as fresh for hours, by its own rule of thumb), a year's
// freshness on every file, or a year and "immutable" on the scripts and
// styles (a common rule for static files) with validators on the rest.
const week = 7 * 24 * 3600 * 1000;
const validators = entry => ({ ETag: entry.etag, 'Last-Modified': entry.modified.toUTCString() });
export const cachings = {
    validators: entry => ({ ETag: entry.etag, 'Last-Modified': entry.modified.toUTCString() }),
    none: () => ({}),
    'no-cache': entry => ({ 'Cache-Control': 'no-cache', ETag: entry.etag, 'Last-Modified': entry.modified.toUTCString() }),
    'max-age=3600': entry => ({ 'Cache-Control': 'max-age=3600', ETag: entry.etag, 'Last-Modified': entry.modified.toUTCString() }),
    'week-old': entry => ({ 'Last-Modified': new Date(entry.modified.getTime() - week).toUTCString() }),
    year: entry => ({ 'Cache-Control': 'max-age=31536000', ...validators(entry) }),
    'year-immutable': entry => (/\.(js|css)$/.test(entry.path)
        ? { 'Cache-Control': 'max-age=31536000, immutable', ...validators(entry) } : validators(entry)),
};

// One file as the server keeps it: its bytes, gzipped once, and its validators.
function load(path) {
    const body = readFileSync(path);
    const ext = extname(path);
    const modified = statSync(path).mtime;
    modified.setMilliseconds(0);
    return {
        path,
        type: types[ext] ?? 'application/octet-stream',
        body,
        gzip: stored.has(ext) ? null : gzipSync(body, { level: 9 }),
        etag: '"' + createHash('sha1').update(body).digest('hex').slice(0, 16) + '"',
        modified,
    };
}

// Starts the server on a free loopback port, serving `folder` at its root.
// `sent` maps each path to the bytes of the bodies sent for it (a 304 sends
// none); `requests` lists every request: path, status, bytes, and how the
// browser made it (Sec-Fetch-Mode: "navigate" for a page it opened itself).
// Options, each also a method of the server, to change while it runs:
//   caching: a name of `cachings`; policy: the Content-Security-Policy sent
//   with every answer (false: none); mount(prefix, folder): another folder
//   (another release) served under a prefix ("/classe-a/"), or at "/";
//   refuse(path): a 404 for one path (null: none); cutShort(path): that
//   path's file sent cut to its first half, as a file copied to the server
//   in part (null: none); setPolicy(policy): another policy; hold(path): that path's
//   answer waits until the returned release() (asked: a promise of its
//   request); setOffline(true): every connection is cut unanswered, and
//   `cut` lists the paths of the requests cut so.
//   host: the address to listen on (a loopback one by default).
export async function startServer(folder = site, { caching = 'validators', policy = schoolPolicy, host = '127.0.0.1' } = {}) {
    if (!existsSync(join(folder, 'index.html')))
        throw new Error(`no site in ${folder}: build it first with tools/web --build-only`);
    const mounts = new Map([['/', folder]]);
    const files = new Map();
    const sent = new Map();
    const requests = [];
    let refused = null;
    let shortened = null;
    let offline = false;
    const cut = [];
    const held = new Map();
    const serve = (request, response, path) => {
        const prefix = [...mounts.keys()].filter(prefix => path.startsWith(prefix)).sort((a, b) => b.length - a.length)[0];
        const base = prefix && mounts.get(prefix);
        const file = base && normalize(join(base, path.slice(prefix.length)));
        const log = { path, mode: request.headers['sec-fetch-mode'] ?? null };
        if (path === refused || !file || !file.startsWith(base + sep) || !existsSync(file) || !statSync(file).isFile()) {
            requests.push({ ...log, status: 404, bytes: 0 });
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found');
            return;
        }
        if (!files.has(file)) files.set(file, load(file));
        const entry = files.get(file);
        const headers = { 'Content-Type': entry.type, ...cachings[caching](entry) };
        if (policy) headers['Content-Security-Policy'] = policy;
        const since = request.headers['if-modified-since'];
        if ((headers.ETag && request.headers['if-none-match'] === headers.ETag) ||
            (!request.headers['if-none-match'] && since && headers['Last-Modified'] &&
             Date.parse(since) >= Date.parse(headers['Last-Modified']))) {
            requests.push({ ...log, status: 304, bytes: 0 });
            response.writeHead(304, headers);
            response.end();
            return;
        }
        const whole = path === shortened ? entry.body.subarray(0, entry.body.length >> 1) : entry.body;
        const gzip = entry.gzip && whole === entry.body && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
        const body = gzip ? entry.gzip : whole;
        if (entry.gzip) headers.Vary = 'Accept-Encoding';
        if (gzip) headers['Content-Encoding'] = 'gzip';
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
        const bytes = request.method === 'HEAD' ? 0 : body.length;
        requests.push({ ...log, status: 200, bytes });
        sent.set(path, (sent.get(path) ?? 0) + bytes);
    };
    const server = createServer((request, response) => {
        if (offline) {
            cut.push(new URL(request.url, 'http://localhost').pathname);
            request.socket.destroy();
            return;
        }
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        } catch {
            // A malformed escape ("/%zz"), as a web server answers it.
            requests.push({ path: request.url, mode: request.headers['sec-fetch-mode'] ?? null, status: 400, bytes: 0 });
            response.writeHead(400, { 'Content-Type': 'text/plain' });
            response.end('bad request');
            return;
        }
        if (path.endsWith('/')) path += 'index.html';
        const hold = held.get(path);
        if (hold) {
            hold.asked();
            hold.waiting.then(() => serve(request, response, path));
        } else {
            serve(request, response, path);
        }
    });
    await new Promise(resolve => server.listen(0, host, resolve));
    const url = `http://${host}:${server.address().port}/`;
    return {
        url,
        sent,
        requests,
        cut,
        mount(prefix, base) {
            mounts.set(prefix, base);
            files.clear();
        },
        refuse(path) {
            refused = path;
        },
        cutShort(path) {
            shortened = path;
        },
        setPolicy(value) {
            policy = value;
        },
        setCaching(name) {
            if (!cachings[name]) throw new Error(`no caching ${name}`);
            caching = name;
        },
        setOffline(value) {
            offline = value;
            if (value) server.closeAllConnections();
        },
        hold(path) {
            const entry = {};
            entry.waiting = new Promise(resolve => { entry.release = resolve; });
            const asked = new Promise(resolve => { entry.asked = resolve; });
            held.set(path, entry);
            return {
                asked,
                release() {
                    held.delete(path);
                    entry.release();
                },
            };
        },
        close: () => new Promise(resolve => {
            for (const entry of held.values()) entry.release();
            held.clear();
            server.closeAllConnections();
            server.close(resolve);
        }),
    };
}
