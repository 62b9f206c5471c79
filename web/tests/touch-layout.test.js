// The page on a touch screen, at the sizes of phones and tablets held either
// way: every target a finger taps big enough and apart from the others, every
// text readable, the whole page on screen without scrolling, the board one
// row of ten cells with each comma drawn between its two digits; and a
// question of each kind played by taps alone, its message box clear of the
// board it judges.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
    assertShowsState, doubleTap, endQuestion, findSeed, gesture, Kind, messages, openPage, read, root, setUp, skipUnless, solve,
} from './harness.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

// A phone upright and sideways, tablets upright and sideways, a touch laptop.
const screens = [[360, 740], [740, 360], [768, 1024], [810, 1080], [1024, 768], [1280, 800]];
// Classroom whiteboards, where the layout grows with the screen.
const whiteboards = [[1920, 1080], [3840, 2160]];
const touch = { hasTouch: true, isMobile: true };

// Runs in the page: what a finger and an eye meet on the screen. Each shown
// target (cells, slots, buttons, mode buttons, place names, OK) with its box;
// each shown text with its font size and box; the page's own area and scroll.
function measureTouch() {
    const byId = id => document.getElementById(id);
    const shown = element => !!element && element.checkVisibility({ visibilityProperty: true });
    const box = element => {
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const targets = [];
    const add = (name, element, board = false) => {
        if (shown(element)) targets.push({ name, board, ...box(element) });
    };
    for (let i = 1; i <= 10; ++i) add(`Edit${i}`, byId(`Edit${i}`), true);
    for (let k = 2; k <= 10; ++k) add(`Label${k}`, byId(`Label${k}`), true);
    for (let n = 1; n <= 7; ++n) add(`Button${n}`, byId(`Button${n}`));
    for (const mode of ['RadioButton1', 'RadioButton2']) add(mode, byId(mode).labels[0]);
    byId('RadioGroup1').querySelectorAll('label').forEach((label, item) => add(`place name ${item}`, label));
    add('OK', byId('ok'));

    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const element = node.parentElement;
        if (!node.data.trim() || !shown(element) || element.closest('.hidden-text')) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        texts.push({ text: node.data.trim(), size: parseFloat(getComputedStyle(element).fontSize), ...box(range) });
    }
    const { clientWidth, clientHeight, scrollWidth, scrollHeight } = document.documentElement;
    return {
        targets, texts, clientWidth, clientHeight, scrollWidth, scrollHeight,
        zoom: visualViewport.scale,
        help: shown(byId('help')) ? box(byId('help')) : null,
        prompt: box(byId('Label1')),
    };
}

// Every rule a screen breaks, one line each.
function touchFaults(m) {
    const faults = [];
    const px = value => value.toFixed(1);
    const inView = r => r.left >= -0.5 && r.top >= -0.5 && r.right <= m.clientWidth + 0.5 && r.bottom <= m.clientHeight + 0.5;
    for (const t of m.targets) {
        if (t.width < 24 || t.height < 24) faults.push(`${t.name}: ${px(t.width)} x ${px(t.height)}, under 24 x 24`);
        if (t.board && t.height < 44) faults.push(`${t.name}: ${px(t.height)} high, under 44`);
        if (!inView(t)) faults.push(`${t.name} off the screen: ${JSON.stringify(t)}`);
    }
    // Boxes that touch do not overlap; a hundredth of a pixel is rounding.
    const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.01 &&
        Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.01;
    m.targets.forEach((a, i) => m.targets.slice(i + 1).forEach(b => {
        if (overlap(a, b)) faults.push(`${a.name} and ${b.name} overlap`);
    }));
    for (const t of m.texts) {
        if (t.size < 14) faults.push(`"${t.text}" at ${t.size} px`);
        if (!inView(t)) faults.push(`"${t.text}" off the screen`);
    }
    if (m.help && !inView(m.help)) faults.push('the help panel off the screen');
    // The help panel, while open, may cover other controls, never the board or the prompt.
    if (m.help) for (const covered of [...m.targets.filter(t => t.board), { name: 'Label1', ...m.prompt }])
        if (overlap(m.help, covered)) faults.push(`the help panel covers ${covered.name}`);
    if (m.scrollWidth > m.clientWidth || m.scrollHeight > m.clientHeight)
        faults.push(`the page scrolls: ${m.scrollWidth} x ${m.scrollHeight} in ${m.clientWidth} x ${m.clientHeight}`);
    if (m.zoom !== 1) faults.push(`the page zoomed to ${m.zoom}`);
    return faults;
}

// Runs in the page: the board as the eye sees it. The ten cells on one row
// in order; each slot's box under the row, from the middle of its left digit
// to the middle of its right one; its comma drawn in the gap between them.
function boardGeometry() {
    const byId = id => document.getElementById(id);
    const faults = [];
    const cells = Array.from({ length: 10 }, (_, i) => byId(`Edit${i + 1}`).getBoundingClientRect());
    cells.forEach((cell, i) => {
        if (Math.abs(cell.top - cells[0].top) > 0.5 || Math.abs(cell.height - cells[0].height) > 0.5)
            faults.push(`Edit${i + 1} off the row`);
        if (i > 0 && cell.left < cells[i - 1].right) faults.push(`Edit${i + 1} not right of Edit${i}`);
    });
    const middle = r => (r.left + r.right) / 2;
    for (let k = 1; k <= 9; ++k) {
        const slot = byId(`Label${k + 1}`);
        const box = slot.getBoundingClientRect();
        const [left, right] = [cells[k - 1], cells[k]];
        if (Math.abs(box.left - middle(left)) > 1 || Math.abs(box.right - middle(right)) > 1)
            faults.push(`Label${k + 1} from ${box.left} to ${box.right}, not from the middle of Edit${k} to that of Edit${k + 1}`);
        if (Math.abs(box.top - left.bottom) > 0.5) faults.push(`Label${k + 1} not just under the row`);
        if (slot.textContent.trim() === ',') {
            const range = document.createRange();
            range.selectNodeContents(slot);
            const glyph = range.getBoundingClientRect();
            const ink = (glyph.left + glyph.right) / 2;
            if (ink < left.right || ink > right.left) faults.push(`the comma of Label${k + 1} not between Edit${k} and Edit${k + 1}`);
            if (glyph.bottom < left.top || glyph.top > left.bottom) faults.push(`the comma of Label${k + 1} not beside the digits`);
        }
    }
    return faults;
}

// Runs in the page: the shown cells, slots and operation line under the message box.
function underMessage() {
    const box = document.getElementById('message').getBoundingClientRect();
    const ids = [...Array.from({ length: 10 }, (_, i) => `Edit${i + 1}`),
        ...Array.from({ length: 9 }, (_, k) => `Label${k + 2}`), 'Label11'];
    return ids.filter(id => {
        const element = document.getElementById(id);
        if (!element.checkVisibility({ visibilityProperty: true })) return false;
        const r = element.getBoundingClientRect();
        return r.left < box.right && box.left < r.right && r.top < box.bottom && box.top < r.bottom;
    });
}

// A double tap on a slot that holds the comma, which takes it away. The
// browser makes two taps one double tap only if they come close enough in
// time; on a loaded machine the two may arrive as two taps, which leave the
// comma where it is (a tap on the comma's own slot changes nothing): the
// pair is tapped again then, three times at most.
async function doubleTapAway(page, slot) {
    for (let attempt = 0; attempt < 3; ++attempt) {
        await doubleTap(page, page.locator(`#${slot}`));
        await assertShowsState(page, `after a double tap on ${slot}`);
        if ((await page.locator(`#${slot}`).textContent()).trim() === '') return;
    }
}

// A question of each kind, as play.test.js chooses them; kind 4 with its
// comma removed by a double tap.
const kinds = [
    { kind: Kind.Comma, mode: 1, wanted: s => s.kind === Kind.Comma },
    { kind: Kind.Name, mode: 1, wanted: s => s.kind === Kind.Name },
    { kind: Kind.Digit, mode: 1, wanted: s => s.kind === Kind.Digit },
    { kind: Kind.Zeros, mode: 1, wanted: s => s.kind === Kind.Zeros && s.commaGoes },
    { kind: Kind.Multiply, mode: 2, wanted: s => s.kind === Kind.Multiply && !s.commaGoes && s.right.some(step => step.click === 'Button7') },
    { kind: Kind.MultiplyDecimal, mode: 2, wanted: s => s.kind === Kind.MultiplyDecimal && s.right.some(step => step.click === 'Button6') },
    { kind: Kind.Divide, mode: 2, wanted: s => s.kind === Kind.Divide && s.right.some(step => /^Label/.test(step.click ?? '')) },
];

describe('on a touch screen, a layout for a finger', { skip: skipUnless('touch') }, () => {
    let seeds;
    before(async () => {
        seeds = new Map();
        const { page, context } = await openPage(env.browser, env.server.url, { contextOptions: touch });
        let from = 1;
        for (const { kind, mode, wanted } of kinds) {
            const seed = await findSeed(page, mode, reading => {
                try {
                    return wanted(solve(reading));
                } catch {
                    return false;
                }
            }, from);
            seeds.set(kind, seed);
            from = seed + 1;
        }
        await context.close();
    });

    test('a touch context is a coarse pointer with no hover, a mouse a fine one', async () => {
        for (const [options, coarse] of [[touch, true], [{}, false]]) {
            const { page, context } = await openPage(env.browser, env.server.url, { contextOptions: options });
            assert.deepEqual(await page.evaluate(() => [matchMedia('(pointer: coarse)').matches, matchMedia('(hover: none)').matches]),
                [coarse, coarse], JSON.stringify(options));
            await context.close();
        }
    });

    const shots = join(root, 'build-page-tests');
    for (const [width, height] of [...screens, ...whiteboards]) {
        test(`at ${width} x ${height}: targets of 24 px and more, apart; cells and slots 44 px high; texts of 14 px and more; all on screen; every kind played by taps`, async () => {
            const { page, context, errors } = await openPage(env.browser, env.server.url, {
                contextOptions: { ...touch, viewport: { width, height } },
            });
            const checkScreen = async when => {
                assert.deepEqual(touchFaults(await page.evaluate(measureTouch)), [], `${width} x ${height}, ${when}`);
            };
            await checkScreen('at start');
            const dialog = page.getByRole('dialog', { name: 'Virgulon' });
            for (const { kind, mode } of kinds) {
                const modeName = mode === 1 ? 'Uniquement des questions sur les chiffres' : 'Questions diverses';
                await page.getByRole('radio', { name: modeName }).tap();
                await page.evaluate(seed => window.virgulon.seed(seed), seeds.get(kind));
                await page.getByRole('button', { name: 'Nouvelle question' }).tap();
                await assertShowsState(page, `after "Nouvelle question" (kind ${kind})`);
                const solution = solve(await read(page));
                assert.equal(solution.kind, kind);
                await checkScreen(`kind ${kind}`);

                for (const step of solution.right) {
                    if (step.dblclick) await doubleTapAway(page, step.dblclick);
                    else await gesture(page, step, { touch: true });
                    await assertShowsState(page, `after ${JSON.stringify(step)} (kind ${kind})`);
                }
                assert.equal((await read(page)).board, solution.shown);
                assert.deepEqual(await page.evaluate(boardGeometry), [], `kind ${kind}`);
                if (kind === Kind.Divide) {
                    mkdirSync(shots, { recursive: true });
                    const file = join(shots, `touch-${width}x${height}.png`);
                    await page.screenshot({ path: file });
                    if (width === 360 && process.env.VIRGULON_UPDATE_SCREENSHOT)
                        copyFileSync(file, join(root, 'docs', 'web-phone.png'));
                }
                await page.getByRole('button', { name: 'Aide technique' }).tap();
                await checkScreen(`kind ${kind}, the help open`);

                await page.getByRole('button', { name: 'Contrôler' }).tap();
                await dialog.getByText(messages.Bravo, { exact: true }).waitFor();
                assert.deepEqual(await page.evaluate(underMessage), [], `"Bravo !" over the board (kind ${kind})`);
                await checkScreen(`kind ${kind}, "Bravo !"`);
                await dialog.getByRole('button', { name: 'OK' }).tap();
                await dialog.waitFor({ state: 'hidden' });
                await assertShowsState(page, `after "Bravo !" (kind ${kind})`);
            }
            assert.deepEqual(errors, []);
            await context.close();
        });
    }

    // Runs in the page: the board's row and the sizes a class reads from afar.
    function whiteboardSizes() {
        const box = id => document.getElementById(id).getBoundingClientRect();
        const size = id => parseFloat(getComputedStyle(document.getElementById(id)).fontSize);
        return {
            row: box('Edit10').right - box('Edit1').left,
            width: document.documentElement.clientWidth,
            prompt: size('Label1'), digit: size('Edit1'), button: box('Button1').height,
            cell: box('Edit1').height, slot: box('Label2').height, radio: box('RadioButton1').height,
        };
    }
    test('on a whiteboard the board takes three quarters of the width and every text and target grows with the screen', async () => {
        const measured = [];
        for (const [width, height] of [[1280, 800], ...whiteboards]) {
            const { page, context, errors } = await openPage(env.browser, env.server.url, {
                contextOptions: { ...touch, viewport: { width, height } },
            });
            await page.evaluate(seed => window.virgulon.seed(seed), seeds.get(1));
            await page.getByRole('button', { name: 'Nouvelle question' }).tap();
            measured.push({ width, ...await page.evaluate(whiteboardSizes) });
            assert.deepEqual(errors, []);
            await context.close();
        }
        const [laptop, ...boards] = measured;
        for (const board of boards) {
            assert.ok(board.row >= 0.75 * board.width, `${board.width}: the row ${board.row} of ${board.width}`);
            // At least as much larger as the screen is wider, less the room the height leaves.
            const grown = (board.width / laptop.width) * 0.7;
            for (const key of ['prompt', 'digit', 'button', 'cell', 'slot', 'radio'])
                assert.ok(board[key] >= laptop[key] * grown, `${board.width}: ${key} ${board[key]}, at 1280 ${laptop[key]}`);
        }
    });

    test('at 360 x 740, a tap in the gap between two digits places the comma there; a double tap under it takes it away in kind 4', async () => {
        const { page, context, errors } = await openPage(env.browser, env.server.url, {
            contextOptions: { ...touch, viewport: { width: 360, height: 740 } },
        });
        const start = async kind => {
            const modeName = 'Uniquement des questions sur les chiffres';
            await page.getByRole('radio', { name: modeName }).tap();
            await page.evaluate(seed => window.virgulon.seed(seed), seeds.get(kind));
            await page.getByRole('button', { name: 'Nouvelle question' }).tap();
            await assertShowsState(page, `after "Nouvelle question" (kind ${kind})`);
        };
        // Kind 1: the gap between Edit5 and Edit6, halfway up the row, is slot 5.
        await start(Kind.Comma);
        const [left, right] = [await page.locator('#Edit5').boundingBox(), await page.locator('#Edit6').boundingBox()];
        await page.touchscreen.tap((left.x + left.width + right.x) / 2, left.y + left.height / 2);
        await assertShowsState(page, 'after a tap in the gap');
        assert.deepEqual((await read(page)).slots, ['', '', '', '', ',', '', '', '', '']);
        await page.getByRole('button', { name: 'Contrôler' }).tap();
        await endQuestion(page);

        await start(Kind.Zeros);
        const { slots } = await read(page);
        await doubleTapAway(page, `Label${slots.indexOf(',') + 2}`);
        await assertShowsState(page, 'after the double tap');
        assert.deepEqual((await read(page)).slots, Array(9).fill(''));
        assert.equal(await page.evaluate(() => visualViewport.scale), 1, 'the double tap zoomed');
        assert.deepEqual(errors, []);
        await context.close();
    });
});
