// Offline and installable: after one visit the page opens and plays with the
// network off, and Chromium finds in it all that an install needs.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { assertShowsState, gesture, launchProfile, openPage, read, setUp, solve } from './harness.js';

let env;
const pageRequests = () => env.server.requests.filter(request => request.path !== '/sw.js').length;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

test('after one visit, with the network off, a reload opens the page and plays a question', async () => {
    const { page, context, errors } = await openPage(env.browser, env.server.url);
    // The service worker has cached every file once it is active.
    await page.evaluate(() => navigator.serviceWorker.ready);

    // The network cut at the server; what reaches it is counted, but for the
    // browser's own check for a new release of the worker (sw.js), which
    // goes out whenever it likes.
    env.server.setOffline(true);
    const served = pageRequests();
    await page.reload();
    await page.evaluate(() => window.virgulon.ready);
    assert.equal(pageRequests(), served, 'the reload reached the server');
    const fonts = await page.evaluate(async () => {
        await document.fonts.ready;
        return [...document.fonts].map(face => `${face.family} ${face.weight} ${face.status}`);
    });
    assert.ok(fonts.some(face => face.endsWith(' loaded')) && !fonts.some(face => face.endsWith(' error')),
        `fonts offline: ${fonts}`);

    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    await assertShowsState(page, 'offline');
    const solution = solve(await read(page));
    for (const step of solution.right) await gesture(page, step);
    await page.getByRole('button', { name: 'Contrôler' }).click();
    const dialog = page.getByRole('dialog', { name: 'Virgulon' });
    await dialog.getByText('Bravo !', { exact: true }).waitFor();
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
    await assertShowsState(page, 'after "Bravo !" offline');
    assert.ok(await page.getByRole('button', { name: 'Nouvelle question' }).isVisible());

    // The page under its own name opens offline too.
    await page.goto(env.server.url + 'index.html');
    await page.evaluate(() => window.virgulon.ready);
    assert.equal(pageRequests(), served, 'index.html reached the server');
    await assertShowsState(page, 'index.html offline');
    env.server.setOffline(false);
    assert.deepEqual(errors, []);
    await context.close();
});

// Runs in the page before its own scripts: notes whether the page had
// loaded when it first registered its service worker.
function noteRegistration() {
    const register = ServiceWorkerContainer.prototype.register;
    ServiceWorkerContainer.prototype.register = function (...args) {
        window.registered ??= performance.getEntriesByType('navigation')[0]?.loadEventEnd > 0 ? 'after the load' : 'before the load';
        return register.apply(this, args);
    };
}

test('a first visit asks for the page, its script, style and fonts, and only after the load for the offline cache', async () => {
    const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 } });
    await context.addInitScript(noteRegistration);
    const page = await context.newPage();
    await page.goto(env.server.url, { waitUntil: 'commit' });
    await page.waitForFunction(() => window.virgulon?.ready);
    await page.evaluate(() => window.virgulon.ready);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    await page.waitForLoadState('load');
    // What the page asked for before its load ended, by the page's own
    // timings (the service worker's fetches are not the page's); the page's
    // files carry a digest of their bytes in their names.
    const asked = await page.evaluate(() => {
        const end = performance.getEntriesByType('navigation')[0].loadEventEnd;
        return performance.getEntriesByType('resource').filter(entry => entry.startTime < end)
            .map(entry => new URL(entry.name)).filter(url => url.protocol !== 'data:').map(url => url.pathname);
    });
    assert.deepEqual([...new Set(asked)].map(path => path.replace(/\.[0-9a-f]{10}\./, '.*.')).sort(),
        ['/app.*.js', '/fonts/comic-bold.*.woff2', '/fonts/comic.*.woff2', '/style.*.css'],
        'asked for before the page had loaded, besides the page');
    // The tab's icon is in the page.
    assert.match(await page.evaluate(() => document.querySelector('link[rel=icon]').href), /^data:image\/png;base64,/);
    // The service worker (which fills the cache) comes after the load.
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.equal(await page.evaluate(() => window.registered), 'after the load');
    await context.close();
});

// The width and height of a PNG, from its header.
function pngSize(bytes) {
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('the manifest has what an install needs, and Chromium finds the page installable', async () => {
    const profile = await launchProfile();
    const { context } = profile;
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(env.server.url);
    await page.evaluate(() => window.virgulon.ready);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
    const response = await page.request.get(href);
    assert.equal(response.status(), 200);
    assert.match(response.headers()['content-type'], /^application\/manifest\+json/);
    const manifest = await response.json();

    assert.equal(manifest.name, 'Virgulon');
    assert.ok(manifest.short_name, 'short_name');
    assert.equal(manifest.lang, 'fr');
    assert.match(manifest.description, /[àâçéèêëîïôûùü]|\b(les|des|la|le)\b/i, 'a French description');
    assert.ok(['standalone', 'fullscreen', 'minimal-ui'].includes(manifest.display), `display ${manifest.display}`);
    const start = new URL(manifest.start_url, href);
    assert.equal(start.origin, new URL(href).origin);
    assert.equal((await page.request.get(start.href)).status(), 200, 'start_url');

    // Icons for the launcher and the splash screen: 192 and 512 pixels, or a
    // picture that scales to any size; each one served, and as big as it says.
    let fits192 = false;
    let fits512 = false;
    for (const icon of manifest.icons) {
        const file = await page.request.get(new URL(icon.src, href).href);
        assert.equal(file.status(), 200, icon.src);
        if (icon.sizes === 'any') {
            assert.match(icon.type ?? file.headers()['content-type'], /svg/);
            fits192 = fits512 = true;
            continue;
        }
        const sizes = icon.sizes.split(' ').map(size => size.split('x').map(Number));
        if (/png/.test(icon.type ?? file.headers()['content-type']))
            assert.deepEqual(sizes.at(-1), pngSize(await file.body()), `${icon.src} is ${icon.sizes}`);
        fits192 ||= sizes.some(([w, h]) => w === h && w >= 192);
        fits512 ||= sizes.some(([w, h]) => w === h && w >= 512);
    }
    assert.ok(fits192 && fits512, 'icons of 192 and 512 pixels');

    // Chromium's own verdict, the one its install button follows.
    const cdp = await context.newCDPSession(page);
    const { errors: manifestErrors } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifestErrors, []);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await profile.close();
});
