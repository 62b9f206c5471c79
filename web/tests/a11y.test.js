// axe-core finds nothing to report on the page: at start, during a question
// of each kind, with the help open, and with the message box open. The cells
// and slots tell a screen reader what they show, as in the window.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';

import { accessibleIds } from './engines.js';
import { endQuestion, findSeed, isOperation, Kind, kindOf, kinds, modeOf, openPage, read, root, setUp, skipUnless, solve } from './harness.js';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

// Every violation axe-core finds, one line each with the elements concerned.
async function violations(page) {
    // Not a <script> added to the page, which the page's policy refuses: the
    // test's own evaluation, as one expression (axe-core sets window.axe).
    if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(`(function () {\n${axeSource}\n}).call(window)`);
    const results = await page.evaluate(() => window.axe.run(document));
    return results.violations.map(v => `${v.id} (${v.impact}): ${v.help} — ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
}

test('axe-core: no violation at start, in every kind of question, with the help and with the message', async () => {
    const { page, context, errors } = await openPage(env.browser, env.server.url);
    assert.deepEqual(await violations(page), [], 'at start');

    let from = 1;
    for (const kind of kinds) {
        const mode = modeOf(kind);
        const seed = await findSeed(page, mode, reading => kindOf(reading) === kind, from);
        from = seed + 1;
        await page.getByRole('radio', { name: mode === 1 ? 'Uniquement des questions sur les chiffres' : 'Questions diverses' }).click();
        await page.evaluate(seed => window.virgulon.seed(seed), seed);
        await page.getByRole('button', { name: 'Nouvelle question' }).click();
        const solution = solve(await read(page));
        assert.equal(solution.kind, kind);
        // Halfway through the pupil's answer: a red cell, a chosen name, zeros added.
        const firstHalf = solution.right.slice(0, Math.ceil(solution.right.length / 2));
        for (const step of firstHalf) {
            if (step.name) await page.getByRole('radio', { name: step.name, exact: true }).click();
            else await page.locator(`#${step.click ?? step.dblclick}`)[step.click ? 'click' : 'dblclick']();
        }
        assert.deepEqual(await violations(page), [], `during a question of kind ${kind}`);
        if (kind === Kind.Zeros) {
            await page.getByRole('button', { name: 'Aide technique' }).click();
            assert.deepEqual(await violations(page), [], 'with the help open');
        }
        if (kind === Kind.Name) {
            await page.getByRole('button', { name: 'Contrôler' }).click();
            await page.getByRole('dialog', { name: 'Virgulon' }).waitFor();
            assert.deepEqual(await violations(page), [], 'with the message open');
            await page.keyboard.press('Enter');
        }
        // A question ended with its answer shown: the place names greyed after kind 2.
        await endQuestion(page);
        assert.deepEqual(await violations(page), [], `after a question of kind ${kind}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
});

// The name a screen reader says for each place of the board, from the board
// as the pupil reads it: a cell its digit, a slot whether it holds the comma
// and between which digits it stands.
function spokenPlaces({ cells, slots }) {
    const places = [];
    for (let i = 1; i <= 10; ++i) {
        if (cells[i - 1] !== '') places.push({ id: `Edit${i}`, role: 'textbox', name: `chiffre ${cells[i - 1]}` });
        if (i === 10) break;
        const [left, right] = [cells[i - 1], cells[i]];
        const where = left && right ? ` entre ${left} et ${right}` : right ? ` avant ${right}` : left ? ` après ${left}` : '';
        places.push({ id: `Label${i + 1}`, role: 'button', name: `${slots[i - 1] === ',' ? 'virgule' : 'pas de virgule'}${where}` });
    }
    return places;
}

test('the board is one group named for what it holds, each place with its role and name in the browser\'s accessibility, the zero buttons told apart', async () => {
    const { page, context } = await openPage(env.browser, env.server.url);
    const seed = await findSeed(page, 2, reading => isOperation(kindOf(reading)) && reading.slots.includes(','));
    await page.getByRole('radio', { name: 'Questions diverses' }).click();
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    assert.deepEqual(await accessibleIds(page, 'toolbar', 'Chiffres et virgule'), ['board']);
    const reading = await read(page);
    const places = spokenPlaces(reading);
    assert.ok(places.some(place => place.name.startsWith('virgule entre')), JSON.stringify(places));
    for (const { id, role, name } of places)
        assert.ok((await accessibleIds(page, role, name)).includes(id), `${id}: no ${role} "${name}"`);
    // Reading order in the document, where the accessibility tree takes it.
    assert.deepEqual(await page.evaluate(() => [...document.getElementById('board').children].filter(place => !place.hidden).map(place => place.id)),
        places.map(place => place.id));
    for (const [id, side] of [['Button6', 'gauche'], ['Button7', 'droite']]) {
        assert.deepEqual(await accessibleIds(page, 'button', `Ajouter des zéros à ${side}`), [id]);
        assert.equal(await page.locator(`#${id}`).textContent(), 'Ajouter des zéros', 'the caption stays');
    }
    await context.close();
});

test('Chromium\'s accessibility tree holds the places in reading order, the red digit described as red', { skip: skipUnless('cdp') }, async () => {
    const { page, context } = await openPage(env.browser, env.server.url);
    const seed = await findSeed(page, 1, reading => kindOf(reading) === Kind.Digit);
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    await page.locator('#Edit2').click();
    const reading = await read(page);

    // The accessibility tree, as Chromium gives it to a screen reader.
    const cdp = await context.newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map(node => [node.nodeId, node]));
    const toolbar = nodes.find(node => node.role?.value === 'toolbar');
    assert.equal(toolbar?.name?.value, 'Chiffres et virgule');
    // The toolbar's places, depth first, in the tree's order.
    const inside = [];
    const visit = node => {
        for (const child of node.childIds ?? []) {
            const element = byId.get(child);
            if (!element) continue;
            if (!element.ignored && ['textbox', 'button'].includes(element.role?.value)) inside.push(element);
            else visit(element);
        }
    };
    visit(toolbar);
    const places = spokenPlaces(reading);
    assert.deepEqual(inside.map(node => node.name?.value), places.map(place => place.name));
    assert.deepEqual(inside.map(node => node.description?.value ?? ''), places.map(place => (place.id === 'Edit2' ? 'en rouge' : '')));
    await context.close();
});

// The stops that Tab goes through, once round, by the control each stop is.
// The window's order is Button1, the cells, Button2, RadioButton1,
// RadioButton2, Button3, RadioGroup1, Button4 … Button7; a radio pair or
// group is one stop in a browser, on its checked button, and the board (its
// cells and slots) one stop where its cells stand. The link to the teachers' guide,
// outside the form, comes last.
async function tabStops(page) {
    // From the page's start: its heading, focused for the walk alone.
    await page.evaluate(() => {
        const heading = document.querySelector('h1');
        heading.tabIndex = -1;
        heading.focus();
    });
    const stops = [];
    for (let press = 0; press < 20; ++press) {
        await page.keyboard.press('Tab');
        const id = await page.evaluate(() => {
            const focused = document.activeElement;
            if (!focused || focused === document.body) return null;
            if (focused.name === 'ModeGroup') return 'ModeGroup';
            if (focused.closest('#board')) return 'board';
            return focused.closest('#RadioGroup1') ? 'RadioGroup1' : focused.id;
        });
        if (id === null) continue;
        // Round again, or past the last stop (where a browser may leave the focus as it is).
        if (stops[0] === id || stops.at(-1) === id) break;
        stops.push(id);
    }
    await page.evaluate(() => document.querySelector('h1').removeAttribute('tabindex'));
    return stops;
}

test('Tab goes round the controls in the window\'s order, the board one stop, past what is hidden', async () => {
    const { page, context } = await openPage(env.browser, env.server.url);
    // No digit on view: the board is no stop yet, as in the window.
    assert.deepEqual(await tabStops(page), ['Button1', 'ModeGroup', 'Button3', 'Button4', 'enseignant', 'guide']);

    const placeNames = await findSeed(page, 1, reading => kindOf(reading) === Kind.Name);
    await page.evaluate(seed => window.virgulon.seed(seed), placeNames);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    assert.deepEqual(await tabStops(page), ['board', 'Button2', 'ModeGroup', 'Button3', 'RadioGroup1', 'Button4', 'enseignant', 'guide']);
    await endQuestion(page);

    const operation = await findSeed(page, 2, reading => isOperation(kindOf(reading)));
    await page.evaluate(seed => window.virgulon.seed(seed), operation);
    await page.getByRole('radio', { name: 'Questions diverses' }).click();
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    assert.deepEqual(await tabStops(page), ['board', 'Button2', 'ModeGroup', 'Button3', 'Button4', 'Button5', 'Button6', 'Button7', 'enseignant', 'guide']);
    await context.close();
});

// Runs in the page: the colours and border that tell a cell from another.
function cellLook(id) {
    const style = getComputedStyle(document.getElementById(id));
    return { background: style.backgroundColor, color: style.color, border: style.borderTopColor, width: parseFloat(style.borderTopWidth) };
}

// The red cell is framed as well as red, so that its colour is not its only
// mark; in forced colours (Windows' high contrast themes) the browser paints
// every cell in the theme's colours, and the red one must still stand out.
// (Chromium's emulation of forced colours: a Playwright context option.)
describe('the red cell stands out from the others by more than its colour', () => {
    for (const forced of [false, true]) {
        test(forced ? 'in forced colours' : 'in the page\'s own colours', { skip: forced && skipUnless('forced-colors') }, async () => {
            const { page, context, errors } = await openPage(env.browser, env.server.url,
                { contextOptions: forced ? { forcedColors: 'active' } : {} });
            assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), forced);
            const seed = await findSeed(page, 1, reading => kindOf(reading) === Kind.Digit);
            await page.evaluate(seed => window.virgulon.seed(seed), seed);
            await page.getByRole('button', { name: 'Nouvelle question' }).click();
            await page.locator('#Edit2').click();
            const { board, cells } = await read(page);
            assert.match(board, /\[\d\]/, 'a red cell');
            const red = await page.evaluate(cellLook, 'Edit2');
            const plain = await page.evaluate(cellLook, `Edit${cells.findIndex((digit, i) => digit !== '' && i !== 1) + 1}`);
            assert.notEqual(red.background, plain.background, `background ${red.background}`);
            assert.ok(red.width >= plain.width + 2, `border ${red.width}px against ${plain.width}px`);
            if (forced) {
                mkdirSync(join(root, 'build-page-tests'), { recursive: true });
                await page.screenshot({ path: join(root, 'build-page-tests', 'web-forced-colours.png') });
            }
            assert.deepEqual(errors, []);
            await context.close();
        });
    }
});
