// The page played with the keyboard alone, as a pupil who cannot use a
// pointer plays it (or a switch that sends keys): real key presses only, Tab
// from control to control, the arrows through the board's places, Space or
// Enter for a click, Delete or Backspace for a slot's double-click. The
// answers are the tests' judge's gestures (solve()) turned into keys; the
// page is checked against the logic after every key, and the focus after
// every step; the screen reader's sentences and the focus ring too.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
    assertShowsState, editsNumber, endQuestion, findSeed, isOperation, Kind, messages, questionCases as cases, read, settle, setUp,
    skipUnless, solve, stateOf, withOwnPage,
} from './harness.js';

const { SecondChance, Bravo, AnswerShown: Answer } = messages;

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

const withPage = (options, body) => withOwnPage(env, options, body);


// The first seed from `from` whose first question, in the mode given, has a
// solution (and a reading) that `wanted` takes.
const seedFor = (page, mode, wanted, from) => findSeed(page, mode, reading => {
    try {
        return wanted(solve(reading), reading);
    } catch {
        return false;
    }
}, from);

// Runs in the page: the focused element's id, null for none (the body).
function focusedId() {
    const focused = document.activeElement;
    return focused && focused !== document.body ? focused.id || focused.tagName : null;
}
const focusOf = page => page.evaluate(focusedId);

// Runs in the page: the board's places a pupil can reach, in reading order,
// and which of them has the focus (-1 for none).
function boardFocus() {
    const places = [...document.getElementById('board').children].filter(place => !place.hidden).map(place => place.id);
    return { places, at: places.indexOf(document.activeElement?.id) };
}

// Runs in the page: whether Tab (forwards) or Shift+Tab goes towards the
// first of `ids` from the focus (the page's Tab order is its document order).
function forwards(ids) {
    const focused = document.activeElement;
    if (!focused || focused === document.body) return true;
    return ids.some(id => focused.compareDocumentPosition(document.getElementById(id)) & Node.DOCUMENT_POSITION_FOLLOWING);
}

// Presses Tab or Shift+Tab until the focus is on one of `ids`, never
// round past the page's ends into the browser's own controls.
async function tabTo(page, ids) {
    const key = (await page.evaluate(forwards, ids)) ? 'Tab' : 'Shift+Tab';
    for (let press = 0; press < 20; ++press) {
        if (ids.includes(await focusOf(page))) return;
        await page.keyboard.press(key);
    }
    throw new Error(`Tab never reached ${ids.join(' or ')} (at ${await focusOf(page)})`);
}
const boardIds = [...Array.from({ length: 10 }, (_, i) => `Edit${i + 1}`), ...Array.from({ length: 9 }, (_, k) => `Label${k + 2}`)];
const placeNameIds = Array.from({ length: 7 }, (_, item) => `RadioGroup1Item${item}`);

// Into the board, then along it with the arrows to the place `id`.
async function arrowTo(page, id) {
    await tabTo(page, boardIds);
    const { places, at } = await page.evaluate(boardFocus);
    const to = places.indexOf(id);
    assert.ok(to >= 0, `${id} cannot be reached: ${places}`);
    for (let step = 0; step < Math.abs(to - at); ++step) await page.keyboard.press(to > at ? 'ArrowRight' : 'ArrowLeft');
    assert.equal(await focusOf(page), id, `the arrows from ${places[at]} to ${id}`);
}

// One gesture of the judge's answer, made with keys: a place of the board
// reached with the arrows, then Space or Enter for its click, Delete or
// Backspace for a slot's double-click (each pair in turn); a button reached
// with Tab and pressed with Enter or Space; a place name chosen with the
// arrows in its group. After it, the page shows the logic's state, and a key
// on the board leaves the focus on a place of the board that is shown.
let presses = 0;
async function keyGesture(page, step) {
    const other = ++presses % 2 === 0;
    if (step.name) {
        await tabTo(page, placeNameIds);
        for (let guard = 0; guard < 8; ++guard) {
            const { label, checked } = await page.evaluate(() => ({
                label: document.activeElement.labels[0].textContent.trim(), checked: document.activeElement.checked,
            }));
            if (label === step.name) {
                if (!checked) await page.keyboard.press('Space');
                break;
            }
            await page.keyboard.press('ArrowDown');
        }
        await assertShowsState(page, `after the name "${step.name}" chosen with keys`);
        assert.equal((await read(page)).name, step.name);
        return;
    }
    const id = step.click ?? step.dblclick;
    if (id.startsWith('Button')) {
        await tabTo(page, [id]);
        await page.keyboard.press(other ? 'Space' : 'Enter');
    } else {
        await arrowTo(page, id);
        await page.keyboard.press(step.click ? (other ? 'Space' : 'Enter') : other ? 'Backspace' : 'Delete');
    }
    await assertShowsState(page, `after ${JSON.stringify(step)} with keys`);
    // The focus stays on the button pressed while it shows, else on the board.
    const stays = id.startsWith('Button') && await page.evaluate(id => !document.getElementById(id).hidden, id);
    if (stays) {
        assert.equal(await focusOf(page), id, `the focus after ${JSON.stringify(step)}`);
    } else {
        const { places, at } = await page.evaluate(boardFocus);
        assert.ok(at >= 0, `after ${JSON.stringify(step)} the focus left the board's shown places ${places} for ${await focusOf(page)}`);
    }
}

// The mode chosen with the arrows on its radio buttons, the seed set (the
// tests' hook), then "Nouvelle question" pressed with Enter: the focus goes
// to the board's first place, or to the place names in kind 2.
async function startByKeys(page, seed, mode) {
    await tabTo(page, ['RadioButton1', 'RadioButton2']);
    if ((await stateOf(page)).RadioButton1 !== (mode === 1)) await page.keyboard.press('ArrowDown');
    await assertShowsState(page, 'after the mode chosen with an arrow');
    assert.equal((await stateOf(page)).RadioButton1, mode === 1, 'the mode chosen');
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    await tabTo(page, ['Button1']);
    await page.keyboard.press('Enter');
    await assertShowsState(page, 'after "Nouvelle question"');
    const setUp = await read(page);
    const solution = solve(setUp);
    const { places } = await page.evaluate(boardFocus);
    assert.equal(await focusOf(page), solution.kind === Kind.Name ? 'RadioGroup1Item0' : places[0], 'the focus after "Nouvelle question"');
    return { setUp, solution };
}

// Runs in the page: the message box's OK has the focus.
function okHasFocus() {
    return document.activeElement === document.getElementById('ok');
}

// "Contrôler" reached with Tab and pressed with Enter; each message shown
// with the focus on OK and closed with Enter or Space in turn; then the
// focus back on "Contrôler", or on "Nouvelle question" once the question is over.
async function checkByKeys(page, messages) {
    await tabTo(page, ['Button2']);
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Virgulon' });
    for (const [index, text] of messages.entries()) {
        await dialog.getByText(text, { exact: true }).waitFor();
        await page.waitForFunction(okHasFocus);
        await page.keyboard.press(index % 2 === 0 ? 'Enter' : 'Space');
    }
    await dialog.waitFor({ state: 'hidden' });
    await assertShowsState(page, `after "${messages.at(-1)}"`);
    await settle(page);
    const over = (await stateOf(page)).Button1;
    assert.equal(await focusOf(page), over ? 'Button1' : 'Button2', `the focus after "${messages.at(-1)}"`);
}

async function play(page, gestures) {
    for (const step of gestures) await keyGesture(page, step);
}

describe('a whole question of every kind, with the keyboard alone', () => {
    let seeds;
    before(async () => {
        seeds = new Map();
        await withPage({}, async page => {
            let from = 1;
            for (const question of cases) {
                const seed = await seedFor(page, question.mode, question.wanted, from);
                seeds.set(question.name, seed);
                from = seed + 1;
            }
        });
    });

    for (const question of cases) {
        test(`${question.name}: wrong, a second chance, then right: "Bravo !"`, async () => {
            await withPage({}, async page => {
                const { setUp, solution } = await startByKeys(page, seeds.get(question.name), question.mode);
                await play(page, solution.wrong);
                const wrongBoard = (await read(page)).board;
                await checkByKeys(page, [SecondChance]);
                assert.equal((await read(page)).board, editsNumber(solution.kind) ? setUp.board : wrongBoard);
                await play(page, solution.right);
                const rightBoard = (await read(page)).board;
                assert.equal(rightBoard, solution.shown, 'the answer made with keys');
                await checkByKeys(page, [Bravo]);
                assert.equal((await read(page)).board, rightBoard);
                assert.equal((await stateOf(page)).kind, 0);
            });
        });

        test(`${question.name}: wrong twice, the answer shown`, async () => {
            await withPage({}, async page => {
                const { solution } = await startByKeys(page, seeds.get(question.name), question.mode);
                await play(page, solution.wrong);
                await checkByKeys(page, [SecondChance]);
                if (editsNumber(solution.kind)) await play(page, solution.wrong);
                await checkByKeys(page, solution.kind === Kind.Name ? [Answer, solution.answerLine] : [Answer]);
                const shown = await read(page);
                assert.equal(shown.board, solution.shown);
                if (isOperation(solution.kind)) assert.equal(shown.operation, solution.line);
                assert.equal((await stateOf(page)).kind, 0);
            });
        });
    }
});

// The same gestures on the same question, once with the mouse and once with
// keys, leave the same game: a key is the very click or double-click the
// mouse makes. A click on slot 2, a double-click on slot 6 (in kind 4 the
// number's comma), a click on the first and on the last digit shown.
describe('a key on a place is the mouse\'s click or double-click on it', () => {
    const gestures = reading => {
        const shown = reading.cells.map((digit, i) => (digit === '' ? 0 : i + 1)).filter(Boolean);
        const comma = reading.slots.indexOf(',') + 1;
        return [{ click: 'Label3' }, { dblclick: `Label${(comma || 6) + 1}` }, { click: `Edit${shown[0]}` }, { click: `Edit${shown.at(-1)}` }];
    };
    for (let kind = 1; kind <= 7; ++kind) {
        test(`kind ${kind}: the same game after the mouse and after the keys`, async () => {
            await withPage({}, async page => {
                const mode = kind <= 4 ? 1 : 2;
                const seed = await seedFor(page, mode, s => s.kind === kind);
                const after = {};
                for (const input of ['mouse', 'keys']) {
                    const { setUp } = await startByKeys(page, seed, mode);
                    for (const step of gestures(setUp)) {
                        if (input === 'keys') {
                            await keyGesture(page, step);
                        } else {
                            const target = page.locator(`#${step.click ?? step.dblclick}`);
                            await (step.click ? target.click() : target.dblclick());
                            await assertShowsState(page, `after ${JSON.stringify(step)} with the mouse`);
                        }
                    }
                    after[input] = await stateOf(page);
                    await endQuestion(page);
                }
                assert.deepEqual(after.keys, after.mouse);
            });
        });
    }
});

describe('the board, one Tab stop', () => {
    test('Left and Right go through every slot and every shown cell in reading order, Home and End to the ends; Up, Down and the page keys change nothing', async () => {
        await withPage({}, async page => {
            // A number of few digits: hidden cells to pass over.
            const seed = await seedFor(page, 1, (s, reading) => s.kind === Kind.Comma && reading.cells.filter(digit => digit === '').length >= 3);
            const { setUp } = await startByKeys(page, seed, 1);
            const expected = [];
            for (let i = 1; i <= 10; ++i) {
                if (setUp.cells[i - 1] !== '') expected.push(`Edit${i}`);
                if (i < 10) expected.push(`Label${i + 1}`);
            }
            const before = await stateOf(page);
            const walked = [await focusOf(page)];
            for (let press = 1; press < expected.length + 2; ++press) {
                await page.keyboard.press('ArrowRight');
                walked.push(await focusOf(page));
            }
            // Past the last place the focus stays on it.
            assert.deepEqual(walked, [...expected, expected.at(-1), expected.at(-1)]);
            const back = [];
            for (let press = 1; press < expected.length; ++press) {
                await page.keyboard.press('ArrowLeft');
                back.push(await focusOf(page));
            }
            assert.deepEqual(back, expected.slice(0, -1).reverse());
            await page.keyboard.press('End');
            assert.equal(await focusOf(page), expected.at(-1));
            await page.keyboard.press('Home');
            assert.equal(await focusOf(page), expected[0]);
            for (const key of ['ArrowDown', 'ArrowUp', 'PageDown', 'PageUp']) await page.keyboard.press(key);
            await settle(page);
            assert.equal(await focusOf(page), expected[0]);
            assert.deepEqual(await stateOf(page), before, 'a key that moves nothing changed the game (the mode?)');
        });
    });

    test('Tab leaves the board for "Contrôler", and comes back to the place it left', async () => {
        await withPage({}, async page => {
            const seed = await seedFor(page, 1, s => s.kind === Kind.Digit);
            await startByKeys(page, seed, 1);
            await page.keyboard.press('ArrowRight');
            await page.keyboard.press('ArrowRight');
            const place = await focusOf(page);
            await page.keyboard.press('Tab');
            assert.equal(await focusOf(page), 'Button2');
            await tabTo(page, boardIds);
            assert.equal(await focusOf(page), place);
        });
    });

    test('a cell taken away under the focus hands the focus on to the next place', async () => {
        await withPage({}, async page => {
            const seed = await seedFor(page, 1, solution => solution.kind === Kind.Zeros && /^Edit/.test(solution.right[0].click ?? ''));
            const { solution } = await startByKeys(page, seed, 1);
            const cell = solution.right[0].click;
            await arrowTo(page, cell);
            const { places } = await page.evaluate(boardFocus);
            await page.keyboard.press('Enter');
            await assertShowsState(page, `after Enter on ${cell}`);
            assert.equal(await page.evaluate(id => document.getElementById(id).hidden, cell), true, `${cell} taken away`);
            assert.equal(await focusOf(page), places[places.indexOf(cell) + 1] ?? places.at(-2));
        });
    });

    test('a mouse click on a place takes no focus and shows no ring', async () => {
        await withPage({}, async page => {
            await page.getByRole('button', { name: 'Nouvelle question' }).click();
            await page.locator('#Label4').click();
            await page.locator('#Label4').dblclick();
            assert.notEqual(await focusOf(page), 'Label4');
            assert.equal(await page.evaluate(() => document.querySelector('#board :focus-visible')?.id ?? null), null);
        });
    });
});

// Runs in the page: the ring around the focused place and the colour of what
// surrounds it (the page's background), with their contrast ratio.
function focusRing() {
    const place = document.activeElement;
    const style = getComputedStyle(place);
    const rgb = colour => colour.match(/[\d.]+/g).slice(0, 3).map(Number);
    const luminance = colour => {
        const [r, g, b] = rgb(colour).map(v => v / 255).map(v => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const around = getComputedStyle(document.documentElement).backgroundColor;
    const [a, b] = [luminance(style.outlineColor), luminance(around)].sort((x, y) => y - x);
    return {
        id: place.id, visible: place.matches(':focus-visible'), style: style.outlineStyle,
        width: parseFloat(style.outlineWidth), offset: parseFloat(style.outlineOffset), contrast: (a + 0.05) / (b + 0.05),
    };
}

describe('the focused place shows it plainly', () => {
    const layouts = [
        { name: 'with a mouse', contextOptions: {} },
        { name: 'on a touch screen', contextOptions: { hasTouch: true, isMobile: true, viewport: { width: 740, height: 360 } } },
    ];
    for (const { name, contextOptions } of layouts) {
        test(`${name}: a ring of 2 px or more, 3:1 or more against the page, on a cell and on a slot`, { skip: contextOptions.hasTouch && skipUnless('touch') }, async () => {
            await withPage({ contextOptions }, async page => {
                const seed = await seedFor(page, 1, s => s.kind === Kind.Digit);
                await startByKeys(page, seed, 1);
                for (const key of [null, 'ArrowRight']) {
                    if (key) await page.keyboard.press(key);
                    const ring = await page.evaluate(focusRing);
                    assert.ok(ring.visible && ring.style !== 'none' && ring.width >= 2 && ring.offset >= 0, `${ring.id}: ${JSON.stringify(ring)}`);
                    assert.ok(ring.contrast >= 3, `${ring.id}: contrast ${ring.contrast.toFixed(2)}`);
                }
            });
        });
    }
});

describe('what a screen reader says as the board changes', () => {
    // Runs in the page: the polite status's sentence.
    const status = page => page.evaluate(() => {
        const region = document.querySelector('[role=status]');
        return { text: region.textContent, live: region.getAttribute('aria-live') ?? 'polite' };
    });
    test('the prompt when a question starts; where the comma now stands after a key on a slot; the red digit after a key on a cell', async () => {
        await withPage({}, async page => {
            const seed = await seedFor(page, 1, s => s.kind === Kind.Comma);
            const { setUp, solution } = await startByKeys(page, seed, 1);
            assert.deepEqual(await status(page), { text: setUp.prompt, live: 'polite' });
            const slot = solution.right.at(-1).click;
            const k = Number(slot.slice(5)) - 1;
            await keyGesture(page, { click: slot });
            const [left, right] = [setUp.cells[k - 1], setUp.cells[k]];
            assert.equal((await status(page)).text, `La virgule est maintenant entre ${left} et ${right}.`);
            await checkByKeys(page, [Bravo]);

            const red = await seedFor(page, 1, s => s.kind === Kind.Digit);
            const next = await startByKeys(page, red, 1);
            const cell = next.solution.right.at(-1).click;
            await keyGesture(page, { click: cell });
            assert.equal((await status(page)).text, `Le chiffre ${next.setUp.cells[Number(cell.slice(4)) - 1]} est en rouge.`);
        });
    });

    test('the number as it now reads after a zero added with a key', async () => {
        await withPage({}, async page => {
            const seed = await seedFor(page, 2, s => s.right.some(step => step.click === 'Button6'));
            await startByKeys(page, seed, 2);
            await keyGesture(page, { click: 'Button6' });
            const { cells, slots } = await read(page);
            const number = cells.map((digit, i) => digit + (slots[i] === ',' ? ',' : '')).join('');
            assert.match(number, /^0/);
            assert.equal((await status(page)).text, `Le nombre est maintenant ${number}.`);
        });
    });
});
