// The teacher's page: the boxes make the link, its QR code scans back to that
// link (zbarimg, from a screenshot), the link opens a page that draws only
// what it allows; every target big enough for a finger, the keyboard
// enough, the strict policy kept; offline once visited, and nothing of it in
// a pupil's first visit.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { kindOf, endQuestionInPage, openPage, readPage, recordErrors, reportPolicyBreaches, setUp, skipUnless } from './harness.js';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let env;
let scratch;
before(async () => {
    env = await setUp();
    scratch = mkdtempSync(join(tmpdir(), 'virgulon-qr-'));
});
after(async () => {
    await env?.close();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function openTeacher(viewport = { width: 1280, height: 900 }) {
    const context = await env.browser.newContext({ viewport });
    await context.addInitScript(reportPolicyBreaches);
    const page = await context.newPage();
    page.setDefaultTimeout(10_000);
    const errors = recordErrors(page);
    await page.goto(env.server.url + 'enseignant.html');
    return { context, page, errors };
}

// What a QR reader reads in the code as the screen shows it: the code
// scrolled into view, the whole screen taken.
async function scan(page, name) {
    const file = join(scratch, `${name}.png`);
    await page.evaluate(() => new Promise(resolve => {
        document.getElementById('qr').scrollIntoView({ block: 'nearest' });
        requestAnimationFrame(() => requestAnimationFrame(resolve));
    }));
    await page.screenshot({ path: file });
    if (process.env.VIRGULON_KEEP_QR) execFileSync('cp', [file, process.env.VIRGULON_KEEP_QR]);
    return execFileSync('zbarimg', ['--quiet', '--raw', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
}

// A box of the form by its name and value ("niveau=cm1", "question=4", "facteur=100").
const box = (page, which) => {
    const [name, value] = which.split('=');
    return page.locator(`input[name="${name}"][value="${value}"]`);
};
const isChecked = (page, which) => page.evaluate(css => document.querySelector(css).checked,
    `input[name="${which.split('=')[0]}"][value="${which.split('=')[1]}"]`);
async function setBox(page, which, wanted) {
    if ((await isChecked(page, which)) !== wanted) await box(page, which).click();
}
const openHref = page => page.evaluate(() => document.getElementById('ouvrir').getAttribute('href'));

const linkShown = async page => (await page.locator('#lien').textContent()).trim();

// Boxes clicked in turn (by their labels), and the address's query they make.
const cases = [
    { clicks: [], query: '' },
    { clicks: ['niveau=cm1'], query: '?niveau=cm1' },
    { clicks: ['niveau=cm2', 'question=4'], query: '?niveau=cm2&questions=1,2,3,5,7' },
    { clicks: ['niveau=6e', 'facteur=100', 'facteur=1000'], query: '?niveau=6e&facteurs=10' },
    { clicks: ['question=1', 'question=2', 'question=3', 'question=4', 'question=6', 'facteur=1000'],
        query: '?questions=5,7&facteurs=10,100' },
    // A box beyond the level: the link names the questions themselves.
    { clicks: ['niveau=cm1', 'question=6'], query: '?facteurs=10' },
];

describe('the teacher\'s page', () => {
    test('the boxes make the link, and its QR code scans back to it', async () => {
        for (const [index, { clicks, query }] of cases.entries()) {
            const { context, page, errors } = await openTeacher();
            for (const which of clicks) await box(page, which).click();
            const link = env.server.url + query;
            assert.equal(await linkShown(page), link, clicks.join(', '));
            assert.equal(await openHref(page), link);
            assert.equal(await scan(page, `case-${index}`), link, `the QR code of ${query}`);
            assert.deepEqual(errors, []);
            await context.close();
        }
    });

    test('a long link of a school\'s server scans too, at a tablet\'s size and a whiteboard\'s', async () => {
        for (const viewport of [{ width: 768, height: 1024 }, { width: 1920, height: 1080 }]) {
            const { context, page, errors } = await openTeacher(viewport);
            for (const which of ['niveau=cm2', 'question=2', 'facteur=100']) await box(page, which).click();
            const link = await linkShown(page);
            assert.equal(await scan(page, `wide-${viewport.width}`), link);
            // Large enough to be scanned across a classroom: most of the screen's height on a whiteboard.
            const code = await page.locator('#code').boundingBox();
            assert.ok(code.y + code.height <= viewport.height + 0.5, `the code whole on the screen: ${JSON.stringify(code)}`);
            if (viewport.width === 1920) assert.ok(code.height >= 0.8 * viewport.height, `the code ${code.height} px high`);
            assert.deepEqual(errors, []);
            await context.close();
        }
    });

    test('axe-core finds no violation, with a link and without one', async () => {
        const { context, page, errors } = await openTeacher();
        const violations = async () => {
            if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(`(function () {\n${axeSource}\n}).call(window)`);
            const results = await page.evaluate(() => window.axe.run(document));
            return results.violations.map(v => `${v.id}: ${v.help} — ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
        };
        await box(page, 'niveau=cm2').click();
        assert.deepEqual(await violations(page), [], 'with a link');
        for (const n of [1, 2, 3, 4, 5, 6, 7]) await setBox(page, `question=${n}`, false);
        assert.deepEqual(await violations(page), [], 'without one');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('no kind checked makes no link, and says why', async () => {
        const { context, page, errors } = await openTeacher();
        for (const n of [1, 2, 3, 4, 5, 6, 7]) await setBox(page, `question=${n}`, false);
        assert.equal(await linkShown(page), '');
        assert.equal((await page.locator('#probleme').textContent()).trim(), 'Cochez au moins un type de questions.');
        assert.ok(await page.getByRole('button', { name: 'Copier le lien' }).isDisabled());
        assert.ok(!(await page.locator('#qr').isVisible()));
        await setBox(page, 'question=5', true);
        for (const n of [10, 100, 1000]) await setBox(page, `facteur=${n}`, false);
        assert.equal((await page.locator('#probleme').textContent()).trim(), 'Cochez au moins un facteur pour les types 5, 6 et 7.');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('the keyboard alone checks a box and copies the link; every target is 44 px high or more', async () => {
        const { context, page, errors } = await openTeacher();
        await page.evaluate(() => document.querySelector('input[name=niveau][value=""]').focus());
        await page.keyboard.press('ArrowDown');  // the radio buttons of the levels: CM1
        assert.equal(await linkShown(page), env.server.url + '?niveau=cm1');
        // Tab from the last factor's box to the button.
        await page.evaluate(() => document.querySelector('input[name=facteur][value="1000"]').focus());
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'copier');
        await page.keyboard.press('Enter');
        await page.getByText('Lien copié.').waitFor();
        const small = await page.evaluate(() => [...document.querySelectorAll('fieldset label, button, a.bouton')]
            .map(element => ({ text: element.textContent.trim(), box: element.getBoundingClientRect() }))
            .filter(({ box }) => box.height < 44 || box.width < 44).map(({ text }) => text));
        assert.deepEqual(small, []);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('the link opened draws only what it allows, its line in view', async () => {
        const { context, page, errors } = await openTeacher({ width: 1920, height: 1080 });
        await box(page, 'niveau=cm1').click();
        await page.getByRole('link', { name: 'Ouvrir le lien' }).click();
        await page.waitForFunction(() => window.virgulon?.ready);
        await page.evaluate(() => window.virgulon.ready);
        assert.match(await page.locator('#choisi').textContent(), /^Questions choisies par l'enseignant \(CM1\)/);
        const kinds = new Set();
        for (let i = 0; i < 40; ++i) {
            await page.evaluate(() => document.getElementById('Button1').click());
            await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 0)));
            const reading = await page.evaluate(readPage);
            kinds.add(kindOf(reading));
            if (kindOf(reading) >= 5) assert.match(reading.prompt, / par 10\.$/);
            await page.evaluate(endQuestionInPage);
        }
        assert.ok(!kinds.has(6), `kinds drawn: ${[...kinds]}`);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('the page\'s footer leads to it; it is no part of a pupil\'s first visit, and opens offline once visited', async () => {
        const before = env.server.requests.length;
        const { page, context, errors } = await openPage(env.browser, env.server.url);
        assert.equal(await page.evaluate(() => document.getElementById('enseignant').getAttribute('href')), 'enseignant.html');
        await page.evaluate(() => navigator.serviceWorker.ready);
        const worker = await (await fetch(env.server.url + 'sw.js')).text();
        assert.doesNotMatch(worker.match(/const FILES = (.*);/)[1], /enseignant/, 'the teacher\'s page in the release\'s list');
        assert.ok(!env.server.requests.slice(before).some(request => request.path.includes('enseignant')), 'asked for by a pupil\'s visit');
        await page.goto(env.server.url + 'enseignant.html');
        await page.locator('#code path').waitFor({ state: 'attached' });
        env.server.setOffline(true);
        try {
            await page.reload();
            await box(page, 'niveau=cm2').click();
            assert.equal(await linkShown(page), env.server.url + '?niveau=cm2');
            // And the pupils' page with a choice, offline: the query is the same page.
            await page.goto(env.server.url + '?niveau=cm2&questions=5');
            await page.waitForFunction(() => window.virgulon?.ready);
            assert.match(await page.locator('#choisi').textContent(), /multiplier par 10, 100 ou 1000$/);
        } finally {
            env.server.setOffline(false);
        }
        assert.deepEqual(errors, []);
        await context.close();
    });
});
