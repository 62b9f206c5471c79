// What a finger and a mouse make of the board, the same in every browser: a
// tap counts on the control under the finger and nowhere else, two quick taps
// are a double tap only on one control, and a double tap on the comma is its
// double-click. The page is checked against the logic after each gesture.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { assertShowsState, doubleTap, findSeed, Kind, kindOf, modeOf, read, setUp, skipUnless, tapsAt, withOwnPage } from './harness.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

const phone = { hasTouch: true, isMobile: true, viewport: { width: 740, height: 360 } };

const withPage = (contextOptions, body) => withOwnPage(env, { contextOptions }, body);

// The first question of the kind wanted that also satisfies `also`, started
// (the mode and "Nouvelle question" pressed inside the page).
async function startKind(page, kind, also = () => true) {
    const mode = modeOf(kind);
    const seed = await findSeed(page, mode, reading => kindOf(reading) === kind && also(reading));
    await page.evaluate(([seed, mode]) => {
        window.virgulon.seed(seed);
        document.getElementById(`RadioButton${mode}`).click();
        return new Promise(resolve => setTimeout(() => {
            document.getElementById('Button1').click();
            setTimeout(resolve, 0);
        }, 0));
    }, [seed, mode]);
    await assertShowsState(page, `at the start of a question of kind ${kind}`);
    return read(page);
}

// "Aide technique" pressed with the same input, and its help on view: the
// page has handled every gesture before it (it handles them in turn).
async function afterAll(page, finger) {
    const help = page.getByRole('button', { name: 'Aide technique' });
    await (finger ? help.tap() : help.click());
    await page.waitForFunction(() => window.virgulon.state().help);
    const { help: _, aide, ...state } = await page.evaluate(() => window.virgulon.state());
    return state;
}
const withoutHelp = ({ help, aide, ...state }) => state;

// Runs in the page: a point on the place of hidden cell `cell`, a quarter of
// its width from the edge beside slot `slot`, where the page shows nothing
// (the cells stand at even steps, so the hidden one's place is known from two
// shown ones); and what the page has at that point.
function emptyPlace([cell, slot]) {
    const cells = [...document.querySelectorAll('.cell')];
    const shown = cells.filter(element => !element.hidden);
    const [a, b] = shown.slice(0, 2).map(element => ({ index: cells.indexOf(element), box: element.getBoundingClientRect() }));
    const step = (b.box.left - a.box.left) / (b.index - a.index);
    const left = a.box.left + (cell - 1 - a.index) * step;
    const x = slot < cell ? left + a.box.width / 4 : left + a.box.width * 3 / 4;
    const y = a.box.top + a.box.height / 2;
    const hit = document.elementFromPoint(x, y);
    return { x, y, control: hit?.closest('.cell, [role=button], button, label, input')?.id ?? null };
}

describe('a tap or a click on the empty place of a hidden cell changes nothing', () => {
    // The kinds where a slot's click moves the comma: the hidden cell beside
    // the number's last slot (kind 1), beside the slot before the operand (5 to 7).
    const cases = [
        { kind: Kind.Comma, place: reading => [reading.cells.indexOf('') + 1, reading.cells.indexOf('')] },
        { kind: Kind.Multiply, place: () => [3, 3] },
        { kind: Kind.MultiplyDecimal, place: () => [3, 3] },
        { kind: Kind.Divide, place: () => [3, 3] },
    ];
    for (const { kind, place } of cases) {
        for (const input of ['finger', 'mouse']) {
            test(`kind ${kind}, with the ${input}: nothing changes`, { skip: input === 'finger' && skipUnless('touch') }, async () => {
                await withPage(input === 'finger' ? phone : {}, async page => {
                    const reading = await startKind(page, kind, reading => kind !== Kind.Comma || reading.cells.includes(''));
                    const before = await page.evaluate(() => window.virgulon.state());
                    const point = await page.evaluate(emptyPlace, place(reading));
                    assert.equal(point.control, null, `the point ${JSON.stringify(point)} is on a control`);
                    if (input === 'finger') await tapsAt(page, [point]);
                    else await page.mouse.click(point.x, point.y);
                    assert.deepEqual(await afterAll(page, input === 'finger'), withoutHelp(before));
                    await assertShowsState(page, `after a ${input} on the empty place`);
                });
            });
        }
    }
});

// The centre of the element with this id, on the screen.
async function centre(page, id) {
    const box = await page.locator(`#${id}`).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

describe('two quick taps on two controls are two taps, not a double tap', () => {
    test('kind 1: a tap on cell 4, then at once one on slot 3: the comma goes to slot 3', { skip: skipUnless('touch') }, async () => {
        await withPage(phone, async page => {
            const reading = await startKind(page, Kind.Comma, reading => reading.slots[2] !== ',');
            await tapsAt(page, [await centre(page, 'Edit4'), await centre(page, 'Label4')]);
            await page.waitForFunction(() => window.virgulon.state().slots[2] === ',');
            await assertShowsState(page, 'after the taps');
            assert.deepEqual((await read(page)).slots, reading.slots.map((_, k) => (k === 2 ? ',' : '')));
        });
    });

    test('kind 4: a tap on a cell, then at once one on the comma beside it: the comma stays', { skip: skipUnless('touch') }, async () => {
        await withPage(phone, async page => {
            const reading = await startKind(page, Kind.Zeros);
            const comma = reading.slots.indexOf(',') + 1;
            await tapsAt(page, [await centre(page, `Edit${comma}`), await centre(page, `Label${comma + 1}`)]);
            assert.deepEqual((await afterAll(page, true)).slots, reading.slots, 'the comma went');
            await assertShowsState(page, 'after the taps');
        });
    });

    test('kind 4: two taps on the comma within the double-tap time remove it', { skip: skipUnless('touch') }, async () => {
        await withPage(phone, async page => {
            const reading = await startKind(page, Kind.Zeros);
            const comma = reading.slots.indexOf(',') + 1;
            await doubleTap(page, page.locator(`#Label${comma + 1}`));
            await page.waitForFunction(() => !window.virgulon.state().slots.includes(','));
            await assertShowsState(page, 'after the double tap');
            assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, 'the double tap zoomed');
        });
    });
});

describe('a tap or a click on the guide\'s link opens the guide', () => {
    // The link opens the guide in a new tab: the test counts the clicks that
    // reach it and are left to the browser (and then keeps the tab from opening).
    for (const input of ['finger', 'mouse']) {
        test(`with the ${input}: one click reaches the link, left to the browser`, { skip: input === 'finger' && skipUnless('touch') }, async () => {
            await withPage(input === 'finger' ? phone : {}, async page => {
                await page.evaluate(() => {
                    window.linkClicks = [];
                    addEventListener('click', event => {
                        if (!event.target.closest?.('#guide')) return;
                        window.linkClicks.push(event.defaultPrevented ? 'prevented' : 'followed');
                        event.preventDefault();
                    });
                });
                const link = page.getByRole('link', { name: 'Guide de l\'enseignant' });
                await (input === 'finger' ? link.tap() : link.click());
                await afterAll(page, input === 'finger');
                assert.deepEqual(await page.evaluate(() => window.linkClicks), ['followed']);
            });
        });
    }
});
