// The link to the teachers' guide: outside the form, clear of every control
// on any screen, and leading to the guide the site carries beside the page,
// pictures included, which a first visit does not fetch and which, opened
// once, opens offline afterwards.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { openPage, setUp, skipUnless } from './harness.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

// Runs in the page: the controls of the form (shown ones) that the links' box meets.
function controlsUnderLink() {
    const link = document.querySelector('footer').getBoundingClientRect();
    const meets = r => r.width > 0 && r.height > 0 && r.left < link.right && link.left < r.right &&
        r.top < link.bottom && link.top < r.bottom;
    return [...document.querySelectorAll('#fm > *, #board > *')].filter(e => meets(e.getBoundingClientRect())).map(e => e.id);
}

const screens = [
    { name: '1366 x 768', viewport: { width: 1366, height: 768 } },
    { name: '1024 x 768', viewport: { width: 1024, height: 768 } },
    { name: '800 x 600', viewport: { width: 800, height: 600 } },
    { name: 'a phone held sideways, 740 x 360', viewport: { width: 740, height: 360 }, hasTouch: true, isMobile: true },
    { name: 'a phone held upright, 360 x 740', viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true },
];

describe('the guide\'s link is outside the form, in view and clear of every control', () => {
    for (const { name, ...contextOptions } of screens) {
        test(`on ${name}`, { skip: contextOptions.viewport.width < 447 && skipUnless('narrow') }, async () => {
            const { page, context, errors } = await openPage(env.browser, env.server.url, { contextOptions });
            const link = page.getByRole('link', { name: 'Guide de l\'enseignant' });
            const box = await link.boundingBox();
            assert.ok(box && box.width > 0, `${name}: the link is shown`);
            const { width, height } = contextOptions.viewport;
            assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
                `${name}: the link is on screen: ${JSON.stringify(box)}`);
            assert.equal(await page.evaluate(() => document.getElementById('guide').closest('#fm')), null,
                `${name}: the link is outside the form`);
            assert.deepEqual(await page.evaluate(controlsUnderLink), [], `${name}: controls under the link`);
            assert.deepEqual(errors, []);
            await context.close();
        });
    }
});

// Runs in the page: the guide's title, each picture's address and width
// once all have loaded (0 for one that did not), whether its style sheet applies.
async function readGuide() {
    await new Promise(resolve => (document.readyState === 'complete' ? resolve() : addEventListener('load', resolve)));
    return {
        title: document.querySelector('h1').textContent.replace(/[ \n]+/g, ' '),
        pictures: [...document.images].map(image => [image.getAttribute('src'), image.naturalWidth]),
        styled: getComputedStyle(document.body).maxWidth !== 'none',
    };
}

function assertWholeGuide(guide, when) {
    assert.equal(guide.title, 'Virgulon\u00a0: guide de l\'enseignant', when);
    assert.ok(guide.pictures.length >= 8, `${when}: pictures: ${JSON.stringify(guide.pictures)}`);
    for (const [src, width] of guide.pictures) assert.ok(width > 0, `${when}: ${src} did not load`);
    assert.ok(guide.styled, `${when}: its style sheet applies`);
}

test('the guide opened once from the page opens offline afterwards, and a first visit fetches none of it', async () => {
    const { page, context, errors } = await openPage(env.browser, env.server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const guideRequests = () => env.server.requests.filter(request => /guide/.test(request.path));
    assert.deepEqual(guideRequests(), [], 'the first visit fetched the guide');

    // The link's guide, in the same tab (the link opens it in a tab of its own).
    const guide = page;
    await guide.goto(await page.evaluate(() => document.getElementById('guide').href));
    assertWholeGuide(await guide.evaluate(readGuide), 'online');
    env.server.setOffline(true);
    try {
        await guide.reload();
        assertWholeGuide(await guide.evaluate(readGuide), 'offline');
    } finally {
        env.server.setOffline(false);
    }
    assert.deepEqual(errors, []);
    await context.close();
});

test('the link leads to the guide beside the page, its pictures there', async () => {
    const { page, context, errors } = await openPage(env.browser, env.server.url);
    const href = await page.evaluate(() => document.getElementById('guide').href);
    assert.equal(href, new URL('guide-enseignant.html', env.server.url).href);

    await page.goto(href);
    const title = await page.getByRole('heading', { level: 1 }).textContent();
    assert.equal(title.replace(/[ \n]+/g, ' '), 'Virgulon\u00a0: guide de l\'enseignant');
    await page.waitForFunction(() => [...document.images].every(image => image.complete));
    const pictures = await page.evaluate(() => [...document.images].map(image => [image.getAttribute('src'), image.naturalWidth]));
    assert.ok(pictures.length >= 8, `pictures: ${JSON.stringify(pictures)}`);
    for (const [src, width] of pictures) assert.ok(width > 0, `${src} did not load`);
    assert.ok(await page.evaluate(() => getComputedStyle(document.body).maxWidth !== 'none'), 'its style sheet applies');
    assert.deepEqual(errors, []);
    await context.close();
});
