// The page on Debian's own nginx and Apache, as a school's IT helper puts it
// there (web/servers/: Debian's configurations and the lines the README
// gives), over http and over https with a certificate of a test CA: two
// copies of the zip side by side under a folder, every file sent with its
// type (compressed where it is text, the worker and the release file never
// long-cached), and in the browser a question played, the page offline with
// the server stopped, and a new release put in one copy taken by the second
// load, the other copy left alone.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launch } from './engines.js';
import { answerRight, engine, root } from './harness.js';
import { load, newPage, newRelease, releaseOf, waitForWorker } from './releases.js';
import { lines, makeCertificates, replaceCopy, serverKinds, unzipCopy, webServer } from './web-servers.js';

// Each file's type as the README asks for it (either JavaScript type will do).
const types = {
    '.html': /^text\/html\b/,
    '.css': /^text\/css\b/,
    '.js': /^(text|application)\/javascript\b/,
    '.webmanifest': /^application\/manifest\+json\b/,
    '.woff2': /^font\/woff2$/,
    '.png': /^image\/png$/,
    '.svg': /^image\/svg\+xml\b/,
    '.txt': /^text\/plain\b/,
};
const compressed = new Set(['.html', '.css', '.js', '.webmanifest', '.svg']);

// One GET as a browser sends it (gzip accepted): status and headers.
function get(url, ca) {
    return new Promise((resolve, reject) => {
        const request = (url.startsWith('https:') ? httpsRequest : httpRequest)(url,
            { headers: { 'Accept-Encoding': 'gzip, deflate, br' }, ca }, response => {
                response.resume();
                response.on('end', () => resolve({ status: response.statusCode, headers: response.headers }));
            });
        request.once('error', reject);
        request.end();
    });
}

const filesUnder = (folder, under = '') => readdirSync(join(folder, under), { withFileTypes: true })
    .flatMap(entry => (entry.isDirectory() ? filesUnder(folder, `${under}${entry.name}/`) : [`${under}${entry.name}`]));

// A first visit, the offline cache filled, brings each of the page's files
// named after their bytes (script, style, fonts) once: the worker takes
// the browser's copy (Apache's compression changes their ETags, which
// would bring them again). Says what the visit cost, as the log counts it.
function firstVisit(t, server, since, release, folder) {
    const entries = server.log().slice(since).filter(entry => entry.path.startsWith(folder));
    t.diagnostic(`first visit: ${entries.length} requests, ${entries.reduce((sum, entry) => sum + entry.bytes, 0)} bytes ` +
        `(${server.kind}'s log)`);
    if (engine === 'webkit') {
        t.diagnostic('webkit: each file once not checked: in the driver\'s MiniBrowser the worker finds none of the ' +
            'page\'s copies in the HTTP cache, whether it takes them as they are or asks the server whether they are still good');
        return;
    }
    for (const file of release.files.filter(file => release.named.test(file))) {
        const brought = entries.filter(entry => entry.path === folder + file && entry.status === 200);
        assert.equal(brought.length, 1, `${file} brought ${brought.length} times`);
    }
}

const scratch = mkdtempSync(join(tmpdir(), 'virgulon-servers-'));
let certificates;
before(() => {
    certificates = makeCertificates(scratch);
});
after(() => rmSync(scratch, { recursive: true, force: true }));

test('the README gives the very lines the tests\' servers are configured with', () => {
    const readme = readFileSync(join(root, 'README.md'), 'utf8');
    for (const file of ['nginx-http.conf', 'nginx-server.conf', 'apache2-virgulon.conf']) {
        const text = readFileSync(join(lines, file), 'utf8').trim();
        assert.ok(readme.includes(text), `README.md does not give web/servers/${file} as it stands`);
    }
});

for (const kind of serverKinds) {
    describe(`on Debian's ${kind}`, () => {
        let server;
        let copies;
        before(async () => {
            server = await webServer(kind, certificates);
            copies = { cm1: unzipCopy(server, 'outils', 'cm1'), cm2: unzipCopy(server, 'outils', 'cm2') };
        });
        after(() => server?.close());

        test(`${kind}: every file of the site with its type, the text compressed, the worker and the release file never long-cached`, async () => {
            for (const scheme of ['http', 'https']) {
                for (const file of filesUnder(copies.cm1)) {
                    const url = `${server[scheme]}outils/cm1/${file}`;
                    const { status, headers } = await get(url, readFileSync(certificates.ca));
                    assert.equal(status, 200, url);
                    const ext = extname(file);
                    assert.ok(types[ext], `${file}: a file of no known type in the site`);
                    assert.match(headers['content-type'] ?? '', types[ext], `${url}: its type`);
                    if (compressed.has(ext)) assert.equal(headers['content-encoding'], 'gzip', `${url}: compressed`);
                    if (['sw.js', 'release.txt'].includes(file))
                        assert.match(headers['cache-control'] ?? '', /\bno-cache\b/, `${url}: never long-cached`);
                }
                // The folder's own address is the page.
                assert.match((await get(`${server[scheme]}outils/cm1/`, readFileSync(certificates.ca))).headers['content-type'], /^text\/html\b/);
            }
        });

        for (const scheme of ['http', 'https']) {
            test(`${kind} over ${scheme}: a question played, offline, a new release in one copy taken by the second load`, async t => {
                const A = releaseOf(copies.cm1);
                const B = newRelease(A, `${kind}-${scheme}`, join(scratch, `${kind}-${scheme}`));
                const releases = [A, B];
                const since = server.log().length;
                const browser = await launch({ trust: certificates });
                const url = name => `${server[scheme]}outils/${name}/`;
                try {
                    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
                    const { page, errors } = await newPage(context);
                    assert.equal((await load(page, url('cm1'), releases)).release, A);

                    await page.getByRole('button', { name: 'Nouvelle question' }).click();
                    await answerRight(page);

                    await waitForWorker(page, A);
                    firstVisit(t, server, since, A, '/outils/cm1/');
                    assert.equal((await load(page, url('cm2'), releases)).release, A);
                    await waitForWorker(page, A);

                    await server.stop();
                    try {
                        for (const name of ['cm1', 'cm2']) {
                            const seen = await load(page, url(name), releases);
                            assert.equal(seen.release, A, `${name} offline`);
                            assert.ok(seen.controlled, `${name} offline: the worker's`);
                        }
                    } finally {
                        await server.start();
                    }

                    replaceCopy(copies.cm1, B.folder);
                    try {
                        await load(page, url('cm1'), releases);
                        await waitForWorker(page, B);
                        assert.equal((await load(page, url('cm1'), releases)).release, B, 'the second load after the new release');
                        assert.equal((await load(page, url('cm2'), releases)).release, A, 'the other copy');
                    } finally {
                        copies.cm1 = unzipCopy(server, 'outils', 'cm1');  // the zip's again
                    }
                    assert.deepEqual(errors, []);
                    await context.close();
                } finally {
                    await browser.close();
                }
            });
        }
    });
}
