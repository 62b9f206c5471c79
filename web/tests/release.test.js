// A new release reaches a returning pupil whole: whatever caching headers the
// server sends, the pupil sees it at the latest on the second load after it
// is on the server, and never a page of one release with the files of
// another, online or offline. A release that cannot be fetched whole leaves
// the previous one in use; a first visit cut short leaves nothing behind.
// Two copies of the site on one origin keep their own offline caches, and a
// copy at the root of a site leaves the site's other pages alone.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { networkInterfaces, tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';

import { chromiumArgs, launchBrowser, skipUnless, startServer } from './harness.js';
import { load as loadRelease, newPage, newRelease, releaseOf, waitForWorker, waitInPage } from './releases.js';
import { site } from './server.js';

const scratch = mkdtempSync(join(tmpdir(), 'virgulon-releases-'));
let A;
let B;
let browser;
before(async () => {
    A = releaseOf(site);
    B = newRelease(A, 'b', join(scratch, 'b'));
    assert.notEqual(A.id, B.id);
    assert.notDeepEqual(A.files, B.files);
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
    rmSync(scratch, { recursive: true, force: true });
});

const load = (page, url) => loadRelease(page, url, [A, B]);

describe('a new release reaches a returning pupil whole, whatever the caching headers', () => {
    for (const caching of ['none', 'validators', 'no-cache', 'max-age=3600', 'week-old', 'year', 'year-immutable']) {
        test(`with caching headers "${caching}": the new release at the second load, online and offline`, async () => {
            const server = await startServer(A.folder, { caching });
            const context = await browser.newContext();
            try {
                const { page, errors } = await newPage(context);
                const first = await load(page, server.url);
                assert.equal(first.release, A);
                await waitForWorker(page, A);

                server.mount('/', B.folder);
                const second = await load(page, server.url);
                assert.ok(second.controlled, 'the second load is the worker\'s');
                await waitForWorker(page, B);
                const third = await load(page, server.url);
                assert.equal(third.release, B, 'the second load after the new release is on the server');
                assert.ok(third.controlled);

                server.setOffline(true);
                const offline = await load(page, server.url);
                assert.equal(offline.release, B, 'offline');
                server.setOffline(false);
                // Under another name and with a seed, the same page.
                assert.equal((await load(page, server.url + 'index.html?seed=3')).release, B);
                assert.deepEqual(errors, []);
            } finally {
                await context.close();
                await server.close();
            }
        });
    }
});

// This machine's own address on its network, not a loopback one: a page
// there over plain http is not a secure origin (every loopback address is),
// so it has no worker, as on a school's plain http server.
const networkAddress = Object.values(networkInterfaces()).flat()
    .find(entry => entry.family === 'IPv4' && !entry.internal)?.address;

describe('over plain http, with no worker, a new release reaches a returning pupil whole', () => {
    test('with a year\'s freshness on every file: the page notices the new release and takes it by the second load', {
        skip: !networkAddress && 'this machine has no address but loopback ones, which are secure origins',
    }, async () => {
        const server = await startServer(A.folder, { caching: 'year', host: networkAddress });
        const context = await browser.newContext();
        try {
            const { page, errors } = await newPage(context);
            const first = await load(page, server.url);
            assert.equal(first.release, A);
            assert.equal(await page.evaluate(() => 'serviceWorker' in navigator), false, 'a worker on plain http');
            // Settled: the page's own check found its release on the server.
            await until(() => server.requests.some(request => request.path === '/release.txt'), 'the page checks its release');

            server.mount('/', B.folder);
            const asked = server.requests.length;
            await page.goto('about:blank');  // (the same address again is a reload in WebKit)
            await page.goto(server.url);
            assert.ok(!server.requests.slice(asked).some(request => request.path === '/index.html'),
                'the page came from the browser\'s cache (the test shows nothing otherwise)');
            // The first load after the change takes the new release itself ...
            await page.waitForFunction(id => window.virgulon?.ready &&
                document.querySelector('meta[name="virgulon-release"]')?.content === id, B.id, { timeout: 60_000 });
            assert.equal((await load(page, server.url)).release, B, 'the second load after the new release is on the server');
            assert.equal((await load(page, server.url)).release, B);
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
            await server.close();
        }
    });
});

// Polls a condition of the test's own (the server's log) until it holds.
async function until(condition, what) {
    for (const limit = Date.now() + 60_000; !condition();) {
        if (Date.now() > limit) throw new Error(`never: ${what}`);
        await new Promise(resolve => setTimeout(resolve, 50));
    }
}

// Runs in the page: no worker installing or waiting.
async function settled() {
    const registration = await navigator.serviceWorker.getRegistration();
    return !registration || (!registration.installing && !registration.waiting);
}

// This copy's caches, each with whether it holds its release whole.
async function cachesOf() {
    const folder = new URL('.', location.href).pathname;
    const names = (await caches.keys()).filter(name => name.startsWith(`virgulon ${folder} `));
    return Promise.all(names.map(async name =>
        `${name}${(await (await caches.open(name)).match(new URL('.release-stored', location.href))) ? '' : ' (unfinished)'}`));
}

// Two ways a release fails to arrive: a file refused, the network lost
// while a file is on its way. Each returns when the failure happened, and
// how to mend it.
const failures = {
    'one of its files refused': (server, path) => {
        server.refuse(path);
        return {
            failed: until(() => server.requests.some(request => request.path === path && request.status === 404), `${path} refused`),
            mend: () => server.refuse(null),
        };
    },
    'the network lost halfway': (server, path) => {
        const held = server.hold(path);
        return {
            failed: held.asked.then(() => server.setOffline(true)),
            mend: () => {
                server.setOffline(false);
                held.release();
            },
        };
    },
};

describe('a release that cannot be fetched whole leaves the previous one in use, tried again later', () => {
    for (const [name, fail] of Object.entries(failures)) {
        test(`an update with ${name}`, async () => {
            const server = await startServer(A.folder);
            const context = await browser.newContext();
            try {
                const { page } = await newPage(context);
                await load(page, server.url);
                await waitForWorker(page, A);

                server.mount('/', B.folder);
                const failure = fail(server, '/' + B.files.find(file => /^app\..*\.js$/.test(file)));
                assert.equal((await load(page, server.url)).release, A);
                await failure.failed;
                await waitInPage(page, settled);
                assert.deepEqual(await page.evaluate(cachesOf), [`virgulon / ${A.id}`], 'a broken release left a cache');
                failure.mend();
                assert.equal((await load(page, server.url)).release, A, 'the previous release stays in use');

                // That visit tried again; the next one shows the new release.
                await waitForWorker(page, B);
                assert.equal((await load(page, server.url)).release, B);
            } finally {
                await context.close();
                await server.close();
            }
        });
    }
});

describe('a first visit that could not fill the offline cache leaves none, and the next visit fills it', () => {
    test('a first visit with one file refused', async () => {
        const server = await startServer(A.folder);
        const context = await browser.newContext();
        try {
            const { page, errors } = await newPage(context);
            const failure = failures['one of its files refused'](server, '/icon.svg');
            await load(page, server.url);
            await failure.failed;
            await waitInPage(page, async () => (await navigator.serviceWorker.getRegistration()) === undefined);
            assert.deepEqual(await page.evaluate(cachesOf), []);
            failure.mend();
            await load(page, server.url);
            await waitForWorker(page, A);
            assert.deepEqual(await page.evaluate(cachesOf), [`virgulon / ${A.id}`]);
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
            await server.close();
        }
    });

    test('a first visit closed while the offline cache fills', { skip: skipUnless('profile') }, async () => {
        const server = await startServer(A.folder);
        const profile = mkdtempSync(join(tmpdir(), 'virgulon-profile-'));
        const open = () => chromium.launchPersistentContext(profile, {
            executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs,
        });
        try {
            let context = await open();
            const held = server.hold('/icon.svg');
            const page = context.pages()[0] ?? (await context.newPage());
            await page.goto(server.url);
            await held.asked;  // the worker is filling the cache
            await context.close();
            held.release();

            // The browser again, on a file of the site that is not the page (which would register the worker).
            context = await open();
            try {
                const again = context.pages()[0] ?? (await context.newPage());
                await again.goto(server.url + 'manifest.webmanifest');
                assert.deepEqual(await again.evaluate(async () => (await caches.keys()).filter(name => name.startsWith('virgulon '))), [],
                    'the first visit left a cache');
                const { page: visit } = await newPage(context);
                await load(visit, server.url);
                await waitForWorker(visit, A);
                assert.deepEqual(await visit.evaluate(cachesOf), [`virgulon / ${A.id}`]);
            } finally {
                await context.close();
            }
        } finally {
            await server.close();
            rmSync(profile, { recursive: true, force: true });
        }
    });
});

describe('copies of the site on one origin', () => {
    test('two copies, of two releases then of one, each keep their own offline cache', async () => {
        const server = await startServer(A.folder);
        server.mount('/classe-a/', A.folder);
        server.mount('/classe-b/', B.folder);
        const context = await browser.newContext();
        try {
            const { page, errors } = await newPage(context);
            const a = server.url + 'classe-a/';
            const b = server.url + 'classe-b/';
            assert.equal((await load(page, a)).release, A);
            await waitForWorker(page, A);
            assert.equal((await load(page, b)).release, B);
            await waitForWorker(page, B);

            // The same release in both: b's worker changes b's caches only.
            server.mount('/classe-b/', A.folder);
            await load(page, b);
            await waitForWorker(page, A);
            assert.equal((await load(page, b)).release, A);
            assert.deepEqual(await page.evaluate(cachesOf), [`virgulon /classe-b/ ${B.id}`, `virgulon /classe-b/ ${A.id}`],
                'b keeps its previous release, whole, for a page still open on it');

            server.setOffline(true);
            for (const url of [b, a]) {
                const seen = await load(page, url);
                assert.equal(seen.release, A, `${url} offline`);
                assert.ok(seen.controlled);
            }
            assert.deepEqual(await page.evaluate(cachesOf), [`virgulon /classe-a/ ${A.id}`]);
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
            await server.close();
        }
    });

    test('a copy at the root of a site leaves the site\'s other pages to the network', async () => {
        const other = join(scratch, 'school');
        mkdirSync(other, { recursive: true });
        writeFileSync(join(other, 'index.html'), '<!doctype html><title>École</title><p>Les autres pages de l\'école</p>\n');
        const server = await startServer(A.folder);
        server.mount('/ecole/', other);
        const context = await browser.newContext();
        try {
            const { page } = await newPage(context);
            await load(page, server.url);
            await waitForWorker(page, A);
            for (const path of ['/ecole/', '/ecole/index.html?x=1', '/absente.html']) {
                const asked = server.requests.length;
                await page.goto(server.url + path.slice(1));
                const reached = server.requests.slice(asked).filter(request => request.path === path.replace(/\?.*/, '').replace(/\/$/, '/index.html'));
                assert.equal(reached.length, 1, `${path} reached the server`);
                assert.equal(reached[0].mode, 'navigate', `${path} went through the worker`);
            }
            // The page's own files, under any query, are the worker's (the
            // browser may still ask for the other pages' favicon.ico).
            const own = new Set(A.files.map(file => '/' + file.replace(/^\.\/$/, 'index.html')));
            const reachedOwn = () => server.requests.filter(request => own.has(request.path)).length;
            const asked = reachedOwn();
            assert.equal((await load(page, server.url + '?seed=4')).release, A);
            assert.equal(reachedOwn(), asked, 'the page reached the server');
        } finally {
            await context.close();
            await server.close();
        }
    });
});
