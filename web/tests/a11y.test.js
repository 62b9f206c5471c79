// axe-core finds nothing to report on the page: at start, during a question
// of each kind, with the help open, and with the message box open. The cells
// and slots tell a screen reader what they show, as in the window.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';

import { endQuestion, findSeed, kindOf, openPage, read, root, setUp, skipUnless, solve } from './harness.js';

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
    for (let kind = 1; kind <= 7; ++kind) {
        const mode = kind <= 4 ? 1 : 2;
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
        if (kind === 4) {
            await page.getByRole('button', { name: 'Aide technique' }).click();
            assert.deepEqual(await violations(page), [], 'with the help open');
        }
        if (kind === 2) {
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

test('cells and slots carry the names a screen reader says, as in the window', { skip: skipUnless('cdp') }, async () => {
    const { page, context } = await openPage(env.browser, env.server.url);
    const seed = await findSeed(page, 1, reading => kindOf(reading) === 3);
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    await page.locator('#Edit2').click();
    const { cells, slots } = await read(page);

    // The accessibility tree, as Chromium gives it to a screen reader.
    const cdp = await context.newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const named = nodes.filter(node => !node.ignored).map(node => ({
        role: node.role?.value,
        name: node.name?.value ?? '',
        description: node.description?.value ?? '',
    }));
    const cellNodes = named.filter(node => /^chiffre \d$/.test(node.name));
    assert.deepEqual(cellNodes.map(node => node.name), cells.filter(Boolean).map(digit => `chiffre ${digit}`));
    assert.deepEqual(cellNodes.map(node => node.description), cells.filter(Boolean).map((_, i) => (i === 1 ? 'en rouge' : '')));
    const slotNodes = named.filter(node => node.name === 'virgule' || node.name === 'séparateur vide');
    assert.deepEqual(slotNodes.map(node => node.name), slots.map(slot => (slot === ',' ? 'virgule' : 'séparateur vide')));
    // Hidden cells are out of the tree; cells are out of the Tab order.
    assert.equal(cellNodes.length, cells.filter(Boolean).length);
    const tabbable = await page.evaluate(() => [...document.querySelectorAll('[id^=Edit]')].map(cell => cell.tabIndex));
    assert.ok(tabbable.every(index => index < 0), `cells' tabIndex ${tabbable}`);
    await context.close();
});

// The stops that Tab goes through, once round, by the control each stop is.
// The window's order is Button1, Button2, RadioButton1, RadioButton2,
// Button3, RadioGroup1, Button4 … Button7; a radio pair or group is one stop
// in a browser, on its checked button. The link to the teachers' guide,
// outside the form, comes last.
async function tabStops(page) {
    await page.evaluate(() => document.activeElement?.blur());
    const stops = [];
    for (let press = 0; press < 20; ++press) {
        await page.keyboard.press('Tab');
        const id = await page.evaluate(() => {
            const focused = document.activeElement;
            if (!focused || focused === document.body) return null;
            if (focused.name === 'ModeGroup') return 'ModeGroup';
            return focused.closest('#RadioGroup1') ? 'RadioGroup1' : focused.id;
        });
        if (id === null) continue;
        // Round again, or past the last stop (where a browser may leave the focus as it is).
        if (stops[0] === id || stops.at(-1) === id) break;
        stops.push(id);
    }
    return stops;
}

test('Tab goes round the controls in the window\'s order, past the cells and what is hidden', async () => {
    const { page, context } = await openPage(env.browser, env.server.url);
    assert.deepEqual(await tabStops(page), ['Button1', 'ModeGroup', 'Button3', 'Button4', 'enseignant', 'guide']);

    const placeNames = await findSeed(page, 1, reading => kindOf(reading) === 2);
    await page.evaluate(seed => window.virgulon.seed(seed), placeNames);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    assert.deepEqual(await tabStops(page), ['Button2', 'ModeGroup', 'Button3', 'RadioGroup1', 'Button4', 'enseignant', 'guide']);
    await endQuestion(page);

    const operation = await findSeed(page, 2, reading => kindOf(reading) >= 5);
    await page.evaluate(seed => window.virgulon.seed(seed), operation);
    await page.getByRole('radio', { name: 'Questions diverses' }).click();
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    assert.deepEqual(await tabStops(page), ['Button2', 'ModeGroup', 'Button3', 'Button4', 'Button5', 'Button6', 'Button7', 'enseignant', 'guide']);
    await context.close();
});

// Runs in the page: the colours and border that tell a cell from another.
function cellLook(id) {
    const style = getComputedStyle(document.getElementById(id));
    return { background: style.backgroundColor, color: style.color, border: style.borderTopColor, width: parseFloat(style.borderTopWidth) };
}

// In forced colours (Windows' high contrast themes) the browser paints every
// cell in the theme's colours: the red one must still stand out.
// (Chromium's emulation of forced colours: a Playwright context option.)
test('in forced colours the red cell stands out from the others', { skip: skipUnless('forced-colors') }, async () => {
    const { page, context, errors } = await openPage(env.browser, env.server.url, { contextOptions: { forcedColors: 'active' } });
    assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
    const seed = await findSeed(page, 1, reading => kindOf(reading) === 3);
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    await page.locator('#Edit2').click();
    const { board, cells } = await read(page);
    assert.match(board, /\[\d\]/, 'a red cell');
    const red = await page.evaluate(cellLook, 'Edit2');
    const plain = await page.evaluate(cellLook, `Edit${cells.findIndex((digit, i) => digit !== '' && i !== 1) + 1}`);
    assert.notEqual(red.background, plain.background, `background ${red.background}`);
    assert.ok(red.width >= plain.width + 2, `border ${red.width}px against ${plain.width}px`);
    mkdirSync(join(root, 'build-page-tests'), { recursive: true });
    await page.screenshot({ path: join(root, 'build-page-tests', 'web-forced-colours.png') });
    assert.deepEqual(errors, []);
    await context.close();
});
