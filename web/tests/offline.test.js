// Offline and installable: after one visit the page opens and plays with the
// network off (the test's server switched off), and the manifest has what an
// install needs (Chromium, which alone says so, finds the page installable).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { answerRight, assertShowsState, engine, gesture, launchProfile, messages, openPage, read, setUp, settle, skipUnless, solve } from './harness.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

test('after one visit, with the network off, a reload opens the page and plays a question', async () => {
    const { page, context, errors } = await openPage(env.browser, env.server.url);
    // The service worker has cached every file once it is active.
    await page.evaluate(() => navigator.serviceWorker.ready);

    env.server.setOffline(true);
    try {
        await offlineVisit(page, errors);
    } finally {
        env.server.setOffline(false);
        await context.close();
    }
});

async function offlineVisit(page, errors) {
    // What reaches the server is counted, but for the checks for a new
    // release: the browser's of the worker (sw.js), which goes out when it
    // likes, and the page's (release.txt).
    const checks = new Set(['/sw.js', '/release.txt']);
    const pageRequests = () => env.server.requests.filter(request => !checks.has(request.path)).length;
    const served = pageRequests();
    await page.reload();
    await page.waitForFunction(() => window.virgulon?.ready);
    await page.evaluate(() => window.virgulon.ready);
    assert.equal(pageRequests(), served, 'the reload reached the server');
    // The browser asks for the worker's script itself, to update it: refused, it keeps the one it has.
    const asked = () => env.server.cut.filter(path => !checks.has(path));
    assert.deepEqual(asked(), [], 'the reload asked the server');
    const fonts = await page.evaluate(async () => {
        await document.fonts.ready;
        return [...document.fonts].map(face => `${face.family} ${face.weight} ${face.status}`);
    });
    assert.ok(fonts.some(face => face.endsWith(' loaded')) && !fonts.some(face => face.endsWith(' error')),
        `fonts offline: ${fonts}`);

    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    await assertShowsState(page, 'offline');
    await answerRight(page);
    await assertShowsState(page, 'after "Bravo !" offline');
    assert.ok(await page.getByRole('button', { name: 'Nouvelle question' }).isVisible());

    // The page under its own name opens offline too.
    await page.goto(env.server.url + 'index.html');
    await page.waitForFunction(() => window.virgulon?.ready);
    await page.evaluate(() => window.virgulon.ready);
    assert.equal(pageRequests(), served, 'index.html reached the server');
    assert.deepEqual(asked(), [], 'index.html asked the server');
    await assertShowsState(page, 'index.html offline');
    // The page's own check for a new release, a little after the load, finds
    // the server gone: it says nothing.
    for (const limit = Date.now() + 60_000; !env.server.cut.includes('/release.txt');) {
        if (Date.now() > limit) throw new Error('the page never checked for a new release');
        await new Promise(resolve => setTimeout(resolve, 50));
    }
    await settle(page);
    assert.deepEqual(errors, []);
}

test('a first visit asks for the page, its scripts, style, fonts and tab icon, and only after the load for the offline cache', async () => {
    const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await page.goto(env.server.url);
    await page.waitForFunction(() => window.virgulon?.ready);
    await page.evaluate(() => window.virgulon.ready);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    // The service worker (which fetches every file again) comes after the
    // load.
    await page.waitForFunction(() => document.readyState === 'complete');
    // What the page asked for until its load, as the browser lists it (the
    // service worker's own fetches are not the page's), and whether the
    // worker was there within the two seconds after the load that it waits.
    const { asked, early } = await page.evaluate(async () => {
        const loaded = performance.getEntriesByType('navigation')[0].loadEventEnd;
        const registration = await navigator.serviceWorker.getRegistration();
        return {
            asked: [location.href, ...performance.getEntriesByType('resource').filter(entry => entry.startTime < loaded)
                .map(entry => entry.name)].map(name => new URL(name)).filter(url => url.protocol !== 'data:').map(url => url.pathname),
            early: registration !== undefined && performance.now() < loaded + 2000,
        };
    });
    // Firefox fetches the page's touch icon too, for the tiles of its own
    // start page; the tab's icon is the browser's to fetch when it likes.
    const browserOwn = [...(engine === 'firefox' ? ['/icon-256.png'] : []), '/icon-48.png'];
    // The page's files carry a digest of their bytes in their names.
    assert.deepEqual([...new Set(asked)].filter(path => !browserOwn.includes(path))
        .map(path => path.replace(/\.[0-9a-f]{10}\./, '.*.')).sort(),
        ['/', '/app.*.js', '/fonts/comic-bold.*.woff2', '/fonts/comic.*.woff2', '/style.*.css', '/virgulon.*.js'],
        'asked for before the page had loaded');
    // The tab's icon is a file of the site, as every other (a data: URL is refused by a strict policy).
    assert.equal(await page.evaluate(() => document.querySelector('link[rel=icon]').href), env.server.url + 'icon-48.png');
    assert.equal(early, false, 'a service worker registered as the page loaded');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.close();
});

// The width and height of a PNG, from its header.
function pngSize(bytes) {
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('the manifest has what an install needs: a French description, icons of 192 and 512 pixels, standalone display', async () => {
    const { page, context } = await openPage(env.browser, env.server.url);
    const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
    await context.close();
    const response = await fetch(href);
    assert.equal(response.status, 200);
    assert.match(response.headers.get('content-type'), /^application\/manifest\+json/);
    const manifest = await response.json();

    assert.equal(manifest.name, 'Virgulon');
    assert.ok(manifest.short_name, 'short_name');
    assert.equal(manifest.lang, 'fr');
    assert.match(manifest.description, /[àâçéèêëîïôûùü]|\b(les|des|la|le)\b/i, 'a French description');
    assert.ok(['standalone', 'fullscreen', 'minimal-ui'].includes(manifest.display), `display ${manifest.display}`);
    const start = new URL(manifest.start_url, href);
    assert.equal(start.origin, new URL(href).origin);
    assert.equal((await fetch(start.href)).status, 200, 'start_url');

    // Icons for the launcher and the splash screen: 192 and 512 pixels, or a
    // picture that scales to any size; each one served, and as big as it says.
    let fits192 = false;
    let fits512 = false;
    for (const icon of manifest.icons) {
        const file = await fetch(new URL(icon.src, href).href);
        assert.equal(file.status, 200, icon.src);
        const type = icon.type ?? file.headers.get('content-type');
        if (icon.sizes === 'any') {
            assert.match(type, /svg/);
            fits192 = fits512 = true;
            continue;
        }
        const sizes = icon.sizes.split(' ').map(size => size.split('x').map(Number));
        if (/png/.test(type)) assert.deepEqual(sizes.at(-1), pngSize(Buffer.from(await file.arrayBuffer())), `${icon.src} is ${icon.sizes}`);
        fits192 ||= sizes.some(([w, h]) => w === h && w >= 192);
        fits512 ||= sizes.some(([w, h]) => w === h && w >= 512);
    }
    assert.ok(fits192 && fits512, 'icons of 192 and 512 pixels');
});

test('Chromium finds the page installable', { skip: skipUnless('installability') }, async () => {
    const profile = await launchProfile();
    const { context } = profile;
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(env.server.url);
    await page.evaluate(() => window.virgulon.ready);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Chromium's own verdict, the one its install button follows.
    const cdp = await context.newCDPSession(page);
    const { errors: manifestErrors } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifestErrors, []);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await profile.close();
});
