// The locators the page tests use mean the same in every engine: found by
// Playwright's own engine in Chromium, by the lookup of engines.js in the page
// in Firefox and WebKit. A small page of names and roles (fixtures/locators.html)
// is asked each locator of a table; every engine's answers are the table's,
// and in Chromium the lookup of engines.js, run in the same page, gives
// Playwright's answers too. A locator that finds two elements fails as in
// Playwright wherever one element is needed. In Firefox, the lookup's names
// are those of the browser's own accessibility tree.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { accessibilityTreeCount, facadeOf } from './engines.js';
import { engine, root, setUp } from './harness.js';

let env;
before(async () => {
    env = await setUp();
    env.server.mount('/fixtures/', join(root, 'web', 'tests', 'fixtures'));
});
after(() => env?.close());

const strict = 'two elements or more';
const none = 'no element';
// What a locator finds: how many elements, and, for the one element that a
// reading needs, its text, whether it is on view and whether it is disabled
// (or why there is no such element).
async function answer(locator) {
    const one = read => read.then(value => value, error => {
        if (/strict mode violation/.test(error.message)) return strict;
        return none;
    });
    const text = await one(locator.textContent({ timeout: 500 }));
    return {
        count: await locator.count(),
        text: typeof text === 'string' && text !== strict && text !== none ? text.replace(/\s+/g, ' ').trim() : text,
        visible: await one(locator.isVisible()),
        disabled: await one(locator.isDisabled({ timeout: 500 })),
    };
}
const found = (text, { visible = true, disabled = false } = {}) => ({ count: 1, text, visible, disabled });
const two = count => ({ count, text: strict, visible: strict, disabled: strict });
const nothing = { count: 0, text: none, visible: false, disabled: none };

// Each locator, as a function of a page, and what it finds.
const cases = [
    ['a name is a part of it, in any case', page => page.getByRole('button', { name: 'nouvelle QUESTION bis' }), found('Nouvelle question bis')],
    ['a part of a name may be in two names', page => page.getByRole('button', { name: 'Nouvelle question' }), two(2)],
    ['an exact name is the whole name, its spaces made one', page => page.getByRole('button', { name: 'Nouvelle question', exact: true }), found('Nouvelle question')],
    ['aria-label names a button', page => page.getByRole('button', { name: 'Contrôler' }), found('C')],
    ['aria-label hides the content\'s name', page => page.getByRole('button', { name: 'C', exact: true }), nothing],
    ['a hidden element has no role', page => page.getByRole('button', { name: 'Quitter' }), found('Quitter')],
    ['aria-hidden takes the element out, a title names one', page => page.getByRole('button', { name: 'Aide technique' }), found('')],
    ['a button\'s value names it', page => page.getByRole('button', { name: 'Valider' }), found('')],
    ['role=button makes a button', page => page.getByRole('button', { name: 'Rétablir' }), found('Rétablir')],
    ['two buttons of one name', page => page.getByRole('button', { name: 'OK' }), two(2)],
    ['nth chooses one of them', page => page.getByRole('button', { name: 'OK' }).nth(1), found('OK')],
    ['within a dialog named by aria-labelledby', page => page.getByRole('dialog', { name: 'Virgulon' }).getByRole('button', { name: 'OK' }), found('OK')],
    ['a text within the dialog', page => page.getByRole('dialog', { name: 'Virgulon' }).getByText('Bravo !', { exact: true }), found('Bravo !')],
    ['a part of a text in two elements', page => page.getByText('bravo'), two(2)],
    ['the innermost element of a text', page => page.getByText('Bravo !', { exact: true }), found('Bravo !')],
    ['a text across elements is their parent\'s', page => page.getByText('à une seconde'), found('Non, vous avez droit à une seconde chance')],
    ['an exact text in an inner element', page => page.getByText('à une', { exact: true }), found('à une')],
    ['a radio named by its label', page => page.getByRole('radio', { name: 'Questions diverses' }), found('')],
    ['two radios of names alike', page => page.getByRole('radio', { name: 'questions' }), two(2)],
    ['a radio in a disabled fieldset', page => page.getByRole('radio', { name: 'unités', exact: true }), found('', { disabled: true })],
    ['radios within a fieldset', page => page.locator('#modes').getByRole('radio'), two(2)],
    ['the first of them', page => page.locator('#modes').getByRole('radio').first(), found('')],
    ['a heading of one level', page => page.getByRole('heading', { level: 1 }), found('Le titre')],
    ['headings of every level', page => page.getByRole('heading'), two(2)],
    ['a link', page => page.getByRole('link', { name: 'Guide' }), found('Guide de l\'enseignant')],
    ['no such element', page => page.getByRole('button', { name: 'Fermer' }), nothing],
    ['CSS', page => page.locator('fieldset[disabled] input'), two(2)],
];

test(`every locator finds in ${engine} what the table says${engine === 'chromium' ? ', through Playwright and through the lookup of the other engines' : ''}`, async () => {
    const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await page.goto(env.server.url + 'fixtures/locators.html');
    await page.getByRole('heading', { level: 1 }).waitFor();
    const lookups = [[engine, page]];
    if (engine === 'chromium') lookups.push(['the lookup of engines.js in chromium', facadeOf(page)]);
    const wrong = [];
    for (const [name, locate, wanted] of cases) {
        for (const [lookup, asked] of lookups) {
            const got = await answer(locate(asked));
            if (JSON.stringify(got) !== JSON.stringify(wanted))
                wrong.push(`${name} (${lookup}): ${JSON.stringify(got)}, not ${JSON.stringify(wanted)}`);
        }
    }
    await context.close();
    assert.deepEqual(wrong, []);
});

// Roles and exact names, each as the lookup counts it and as Firefox's own
// accessibility tree does.
const named = [
    ['button', 'Nouvelle question'], ['button', 'OK'], ['button', 'Quitter'], ['button', 'Aide technique'],
    ['button', 'Valider'], ['button', 'Contrôler la réponse'], ['button', 'C'], ['button', 'Rétablir'],
    ['radio', 'Questions diverses'], ['radio', 'unités'], ['dialog', 'Virgulon'], ['link', 'Guide de l\'enseignant'],
];

test('in firefox, the lookup finds as many elements of each role and name as the accessibility tree', { skip: engine !== 'firefox' && `${engine}: the accessibility tree is read through Firefox's driver` }, async () => {
    const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await page.goto(env.server.url + 'fixtures/locators.html');
    const counts = async count => Promise.all(named.map(async ([role, name]) => `${role} "${name}": ${await count(role, name)}`));
    const byLookup = await counts((role, name) => page.getByRole(role, { name, exact: true }).count());
    const byTree = await counts((role, name) => accessibilityTreeCount(page, role, name));
    await context.close();
    assert.deepEqual(byLookup, byTree);
});
