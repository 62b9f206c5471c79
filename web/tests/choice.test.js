// The teacher's choice of questions in the page's address: what it draws,
// the line that shows it where the modes stand, "Quitter" that keeps it, and
// addresses that make no sense in part or whole, which never break the page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { endQuestionInPage, kindOf, openPage, readPage, setUp, skipUnless, withOwnPage } from './harness.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

const withPage = (query, body) => withOwnPage(env, { query }, body);

// The shown lines and whether the modes stand.
const lines = page => page.evaluate(() => {
    const shown = id => document.getElementById(id).checkVisibility();
    const text = id => (shown(id) ? document.getElementById(id).textContent : null);
    return {
        choice: text('choisi'),
        misunderstood: text('incompris'),
        modes: [...document.querySelectorAll('#fm > .radio')].every(mode => mode.checkVisibility()),
    };
});

// The kind (1..7) and the factor ("10", "0,01" ..., null outside kinds 5-7)
// of each of `count` questions, as a pupil reads them.
async function kindsAndFactors(page, count) {
    const out = [];
    for (let i = 0; i < count; ++i) {
        await page.evaluate(() => document.getElementById('Button1').click());
        await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 0)));
        const reading = await page.evaluate(readPage);
        const kind = kindOf(reading);
        const factor = /par ([\d,]+)\.$/.exec(reading.prompt)?.[1] ?? null;
        out.push({ kind, factor });
        await page.evaluate(endQuestionInPage);
    }
    return out;
}

const Chosen = "Questions choisies par l'enseignant\u00a0: ";
const Misunderstood = "Une partie du lien n'a pas été comprise\u00a0: elle est laissée de côté.";

describe('the choice in the address', () => {
    test('a choice draws only its kinds and factors, and Quitter keeps it', async () => {
        await withPage('?questions=5,7&facteurs=10&seed=7', async page => {
            const drawn = await kindsAndFactors(page, 60);
            assert.deepEqual(new Set(drawn.map(d => d.kind)), new Set([5, 7]), JSON.stringify(drawn));
            assert.deepEqual(new Set(drawn.map(d => d.factor)), new Set(['10']));
            await page.getByRole('button', { name: 'Quitter' }).click();
            assert.equal((await lines(page)).choice, `${Chosen}multiplier et diviser par 10`);
            const again = await kindsAndFactors(page, 20);
            assert.deepEqual(new Set(again.map(d => d.kind)), new Set([5, 7]), 'after Quitter');
        });
    });

    test('the level CM1 draws x 10 and : 10 and the questions on digits, never x 0,1', async () => {
        await withPage('?niveau=cm1&seed=3', async page => {
            const drawn = await kindsAndFactors(page, 80);
            assert.deepEqual(new Set(drawn.map(d => d.kind)), new Set([1, 2, 3, 4, 5, 7]));
            assert.deepEqual(new Set(drawn.filter(d => d.kind >= 5).map(d => d.factor)), new Set(['10']));
        });
    });

    test('without a choice the modes stand and the first question is the same', async () => {
        let plain;
        await withPage('?seed=11', async page => {
            assert.deepEqual(await lines(page), { choice: null, misunderstood: null, modes: true });
            await page.getByRole('button', { name: 'Nouvelle question' }).click();
            plain = await page.evaluate(() => window.virgulon.state());
        });
        await withPage('?seed=11&autre=1', async page => {
            await page.getByRole('button', { name: 'Nouvelle question' }).click();
            assert.deepEqual(await page.evaluate(() => window.virgulon.state()), plain);
        });
    });

    // Address, line shown (null: none), the misunderstood line, kinds drawn.
    const addresses = [
        ['?questions=5,7', `${Chosen}multiplier et diviser par 10, 100 ou 1000`, false, [5, 7]],
        ['?questions=6&facteurs=10,100', `${Chosen}multiplier par 0,1 ou 0,01`, false, [6]],
        ['?niveau=6e', `Questions choisies par l'enseignant (6e)\u00a0: toutes les questions`, false, [1, 2, 3, 4, 5, 6, 7]],
        ['?niveau=CM2&questions=1,7', `Questions choisies par l'enseignant (CM2)\u00a0: placer la virgule, diviser par 10, 100 ou 1000`, false, [1, 7]],
        // Addresses that make no sense, in part or whole.
        ['?questions=5,9', `${Chosen}multiplier par 10, 100 ou 1000`, true, [5]],
        ['?questions=trois', null, true, null],
        ['?questions=', null, true, null],
        ['?questions=2&facteurs=7', `${Chosen}nommer le rang d'un chiffre`, true, [2]],
        ['?questions=5&facteurs=', `${Chosen}multiplier par 10, 100 ou 1000`, true, [5]],
        ['?niveau=cp', null, true, null],
        ['?niveau=cm1&questions=6', "Questions choisies par l'enseignant (CM1)\u00a0: placer la virgule, nommer le rang d'un chiffre, " +
            "montrer le chiffre d'un rang, ôter les zéros inutiles, multiplier et diviser par 10", true, [1, 2, 3, 4, 5, 7]],
        ['?questions=%3Cb%3E1%3C/b%3E,4', `${Chosen}ôter les zéros inutiles`, true, [4]],
    ];
    test('a table of addresses: the line shown, what is not understood, the kinds drawn', async () => {
        for (const [query, choice, misunderstood, kinds] of addresses) {
            await withPage(query, async page => {
                assert.deepEqual(await lines(page), {
                    choice, misunderstood: misunderstood ? Misunderstood : null, modes: choice === null,
                }, query);
                if (kinds) {
                    const drawn = await kindsAndFactors(page, 5 * kinds.length);
                    for (const { kind } of drawn) assert.ok(kinds.includes(kind), `${query}: kind ${kind}`);
                }
            });
        }
    });
});

// Runs in the page: what a long choice's lines do to the layout. The page
// does not scroll; the two lines lie on the screen, above the prompt.
function choiceLayout() {
    const box = id => document.getElementById(id).getBoundingClientRect();
    const { clientWidth, clientHeight, scrollWidth, scrollHeight } = document.documentElement;
    const faults = [];
    if (scrollWidth > clientWidth || scrollHeight > clientHeight) faults.push(`scrolls: ${scrollWidth} x ${scrollHeight}`);
    for (const id of ['choisi', 'incompris']) {
        const r = box(id);
        if (r.left < 0 || r.top < 0 || r.right > clientWidth + 0.5 || r.bottom > clientHeight + 0.5) faults.push(`${id} off the screen`);
        if (r.bottom > box('Label1').top + 0.5) faults.push(`${id} over the prompt`);
    }
    return faults;
}

describe('a long choice on a touch screen', { skip: skipUnless('touch') }, () => {
    for (const [width, height] of [[360, 740], [740, 360], [1920, 1080]]) {
        test(`at ${width} x ${height} its two lines stand above the prompt and nothing scrolls, the help open`, async () => {
            const { page, context, errors } = await openPage(env.browser, env.server.url, {
                query: '?niveau=cm2&questions=1,2,3,5,7&facteurs=10,9',
                contextOptions: { hasTouch: true, isMobile: true, viewport: { width, height } },
            });
            for (let i = 0; i < 10; ++i) {
                await page.getByRole('button', { name: 'Nouvelle question' }).tap();
                await page.getByRole('button', { name: 'Aide technique' }).tap();
                assert.deepEqual(await page.evaluate(choiceLayout), [], `question ${i + 1}`);
                await page.evaluate(endQuestionInPage);
            }
            assert.deepEqual(errors, []);
            await context.close();
        });
    }
});
