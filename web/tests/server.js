// A small static server for the built site, as an ordinary web host serves it:
// gzip for text and WebAssembly when the browser accepts it, woff2 and images
// as they are, validators (ETag, Last-Modified) and 304 answers. It counts the
// bytes of every response body it sends, so the bench reads the real figures.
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

// One file as the server keeps it: its bytes, gzipped once, and its validators.
function load(path) {
    const body = readFileSync(path);
    const ext = extname(path);
    return {
        type: types[ext] ?? 'application/octet-stream',
        body,
        gzip: stored.has(ext) ? null : gzipSync(body, { level: 9 }),
        etag: '"' + createHash('sha1').update(body).digest('hex').slice(0, 16) + '"',
        modified: statSync(path).mtime.toUTCString(),
    };
}

// Starts the server on a free loopback port. `sent` maps each path to the
// bytes of the bodies sent for it (a 304 sends none); `requests` lists them;
// `setOffline(true)` switches the server off, `refused` lists what it refused.
export async function startServer(folder = site) {
    if (!existsSync(join(folder, 'index.html')))
        throw new Error(`no site in ${folder}: build it first with tools/web --build-only`);
    const files = new Map();
    const sent = new Map();
    const requests = [];
    // Switched off, the server takes no request: the page sees the network gone.
    let offline = false;
    const refused = [];
    const server = createServer((request, response) => {
        if (offline) {
            refused.push(request.url);
            request.socket.destroy();
            return;
        }
        let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        if (path.endsWith('/')) path += 'index.html';
        const file = normalize(join(folder, path));
        if (!file.startsWith(folder + sep) || !existsSync(file) || !statSync(file).isFile()) {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found');
            return;
        }
        if (!files.has(file)) files.set(file, load(file));
        const entry = files.get(file);
        const headers = { 'Content-Type': entry.type, ETag: entry.etag, 'Last-Modified': entry.modified };
        if (request.headers['if-none-match'] === entry.etag) {
            requests.push({ path, status: 304, bytes: 0 });
            response.writeHead(304, headers);
            response.end();
            return;
        }
        const gzip = entry.gzip && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
        const body = gzip ? entry.gzip : entry.body;
        if (entry.gzip) headers.Vary = 'Accept-Encoding';
        if (gzip) headers['Content-Encoding'] = 'gzip';
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
        const bytes = request.method === 'HEAD' ? 0 : body.length;
        requests.push({ path, status: 200, bytes });
        sent.set(path, (sent.get(path) ?? 0) + bytes);
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    const url = `http://127.0.0.1:${server.address().port}/`;
    return {
        url,
        sent,
        requests,
        refused,
        setOffline(value) {
            offline = value;
            server.closeAllConnections();
        },
        close: () => new Promise(resolve => {
            server.closeAllConnections();
            server.close(resolve);
        }),
    };
}
