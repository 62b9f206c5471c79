// Whole questions of every kind played in the page with the real mouse, and
// one with a finger, the page checked against the logic after every step:
// second chances, shown answers, the message box's modality and its OK.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
    assertShowsState, editsNumber, endQuestion, findSeed, gesture, isOperation, Kind, messages, modeOf, questionCases as cases, read,
    setUp, skipUnless, solve, stateOf, withOwnPage,
} from './harness.js';

const { SecondChance, Bravo, AnswerShown: Answer } = messages;

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

const withPage = (options, body) => withOwnPage(env, options, body);


// Runs in the page: the message box's OK has the focus.
function okHasFocus() {
    const focused = document.activeElement;
    return !!focused?.closest('dialog#message') && focused.tagName === 'BUTTON' && focused.textContent.trim() === 'OK';
}

// "Contrôler" pressed, then each message in turn: the dialog shows it with the
// board as it stood when it was raised (`judged`, the pupil's board), holds
// the OK button's focus, and lets no click through to the board. Each message
// is closed with Enter, a click or a tap on OK, in turn.
async function check(page, messages, { judged, touch = false } = {}) {
    const control = page.getByRole('button', { name: 'Contrôler' });
    await (touch ? control.tap() : control.click());
    const dialog = page.getByRole('dialog', { name: 'Virgulon' });
    for (const [index, text] of messages.entries()) {
        await dialog.getByText(text, { exact: true }).waitFor();
        await page.waitForFunction(okHasFocus);
        assert.equal((await read(page)).board, judged, `the board shown with "${text}"`);
        if (index === 0) await assertModal(page);
        const ok = dialog.getByRole('button', { name: 'OK' });
        if (touch) await ok.tap();
        else if (index % 2 === 0) await page.keyboard.press('Enter');
        else await ok.click();
        if (index + 1 < messages.length) await dialog.getByText(messages[index + 1], { exact: true }).waitFor();
    }
    await dialog.waitFor({ state: 'hidden' });
    await assertShowsState(page, `after "${messages.at(-1)}"`);
}

// While the message shows, the real mouse on a cell, a slot, "Aide technique"
// and the place of "Contrôler" changes nothing, and the message stays.
async function assertModal(page) {
    const before = { state: await stateOf(page), reading: await read(page) };
    for (const id of ['Edit4', 'Label5', 'Button4', 'Button2', 'RadioButton2']) {
        const box = await page.locator(`#${id}`).boundingBox();
        if (!box) continue;
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
    }
    assert.deepEqual(await stateOf(page), before.state, 'a click behind the dialog reached the logic');
    assert.deepEqual(await read(page), before.reading, 'a click behind the dialog changed the page');
    assert.ok(await page.getByRole('dialog', { name: 'Virgulon' }).isVisible());
    assert.ok(await page.evaluate(okHasFocus), 'a click beside the message took the focus from its OK: Enter no longer closes it');
}

// Plays each gesture, checking the page against the logic after each one.
async function play(page, gestures, options) {
    for (const step of gestures) {
        await gesture(page, step, options);
        await assertShowsState(page, `after ${JSON.stringify(step)}`);
    }
}

// Starts the question of `seed` with the real mouse: the mode, then "Nouvelle question".
async function startQuestion(page, seed, mode, { touch = false } = {}) {
    const modeButton = page.getByRole('radio', {
        name: mode === 1 ? 'Uniquement des questions sur les chiffres' : 'Questions diverses',
    });
    await (touch ? modeButton.tap() : modeButton.click());
    await assertShowsState(page, 'after the mode');
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    const start = page.getByRole('button', { name: 'Nouvelle question' });
    await (touch ? start.tap() : start.click());
    await assertShowsState(page, 'after "Nouvelle question"');
    const setUp = await read(page);
    return { setUp, solution: solve(setUp) };
}

describe('a whole question of every kind, with the real mouse', () => {
    let seeds;
    before(async () => {
        seeds = new Map();
        await withPage({}, async page => {
            let from = 1;
            for (const question of cases) {
                const seed = await findSeed(page, question.mode, reading => {
                    try {
                        return question.wanted(solve(reading));
                    } catch {
                        return false;
                    }
                }, from);
                seeds.set(question.name, seed);
                from = seed + 1;
            }
        });
    });

    for (const question of cases) {
        test(`${question.name}: wrong, a second chance, then right: "Bravo !"`, async () => {
            await withPage({}, async page => {
                const { setUp, solution } = await startQuestion(page, seeds.get(question.name), question.mode);
                assert.equal((await stateOf(page)).kind, solution.kind);
                await play(page, solution.wrong);
                const wrongBoard = (await read(page)).board;
                await check(page, [SecondChance], { judged: wrongBoard });
                // Kinds 4 to 7 restore the set-up for the retry; kinds 1 to 3 keep the pupil's answer.
                assert.equal((await read(page)).board, editsNumber(solution.kind) ? setUp.board : wrongBoard);
                assert.ok(await page.getByRole('button', { name: 'Contrôler' }).isVisible());

                await play(page, solution.right);
                const rightBoard = (await read(page)).board;
                await check(page, [Bravo], { judged: rightBoard });
                assert.equal((await read(page)).board, rightBoard, 'the board keeps the right answer');
                assert.ok(await page.getByRole('button', { name: 'Nouvelle question' }).isVisible());
                assert.equal((await stateOf(page)).kind, Kind.None);
            });
        });

        test(`${question.name}: wrong twice, the answer shown`, async () => {
            await withPage({}, async page => {
                const { setUp, solution } = await startQuestion(page, seeds.get(question.name), question.mode);
                await play(page, solution.wrong);
                await check(page, [SecondChance], { judged: (await read(page)).board });
                // The help panel, opened during the question, closes with it.
                await page.getByRole('button', { name: 'Aide technique' }).click();
                await assertShowsState(page, 'after "Aide technique"');
                assert.ok(await page.locator('#help').isVisible());

                // Kinds 1 to 3 keep the first answer, which is still wrong.
                if (editsNumber(solution.kind)) await play(page, solution.wrong);
                const messages = solution.kind === Kind.Name ? [Answer, solution.answerLine] : [Answer];
                await check(page, messages, { judged: (await read(page)).board });
                const shown = await read(page);
                assert.equal(shown.board, solution.shown, `the answer to ${setUp.board} "${setUp.prompt}"`);
                if (isOperation(solution.kind)) assert.equal(shown.operation, solution.line);
                assert.ok(!(await page.locator('#help').isVisible()));
                const state = await stateOf(page);
                assert.equal(state.kind, Kind.None);
                if (solution.kind === Kind.Name) {
                    // The place names stay in view, greyed, with the pupil's choice.
                    assert.ok(await page.locator('#RadioGroup1').isVisible());
                    assert.ok(await page.getByRole('radio', { name: solution.name, exact: true }).isDisabled());
                }
            });
        });
    }
});

describe('with a finger', { skip: skipUnless('touch') }, () => {
    test('kind 4 by taps, the comma removed by a double-tap, without zooming', async () => {
        await withPage({ contextOptions: { hasTouch: true, isMobile: true, viewport: { width: 740, height: 360 } } },
            async page => {
                const seed = await findSeed(page, 1, reading => {
                    try {
                        const solution = solve(reading);
                        return solution.kind === Kind.Zeros && solution.commaGoes;
                    } catch {
                        return false;
                    }
                });
                const { setUp, solution } = await startQuestion(page, seed, 1, { touch: true });
                await play(page, solution.wrong, { touch: true });
                await check(page, [SecondChance], { judged: (await read(page)).board, touch: true });
                assert.equal((await read(page)).board, setUp.board);

                await play(page, solution.right, { touch: true });
                assert.equal((await read(page)).board, solution.shown);
                assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, 'the double-tap zoomed');
                await check(page, [Bravo], { judged: solution.shown, touch: true });
                assert.ok(await page.getByRole('button', { name: 'Nouvelle question' }).isVisible());
            });
    });

    test('a double-tap on a slot in kind 5 to 7 leaves no comma at all', async () => {
        await withPage({ contextOptions: { hasTouch: true, isMobile: true } }, async page => {
            const seed = await findSeed(page, 2, reading => /^Donnez/.test(reading.prompt));
            await startQuestion(page, seed, 2, { touch: true });
            await page.locator('#Label3').tap();
            await assertShowsState(page, 'after a tap on slot 2');
            assert.deepEqual((await read(page)).slots, ['', ',', '', '', '', '', '', '', '']);
            await gesture(page, { dblclick: 'Label8' }, { touch: true });
            await assertShowsState(page, 'after a double-tap on slot 7');
            assert.deepEqual((await read(page)).slots, Array(9).fill(''));
        });
    });
});

// Runs in the page: the shown cells, slots and operation line that the
// message box meets, and whether the box stays within the form and the screen.
function underMessage() {
    const box = document.getElementById('message').getBoundingClientRect();
    const form = document.getElementById('fm').getBoundingClientRect();
    const screen = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    const within = (inner, outer) => inner.left >= outer.left - 0.5 && inner.top >= outer.top - 0.5 &&
        inner.right <= outer.right + 0.5 && inner.bottom <= outer.bottom + 0.5;
    const ids = [...Array.from({ length: 10 }, (_, i) => `Edit${i + 1}`),
        ...Array.from({ length: 9 }, (_, k) => `Label${k + 2}`), 'Label11'];
    const met = ids.filter(id => {
        const element = document.getElementById(id);
        if (!element.checkVisibility({ visibilityProperty: true })) return false;
        const r = element.getBoundingClientRect();
        return r.left < box.right && box.left < r.right && r.top < box.bottom && box.top < r.bottom;
    });
    return { met, inForm: within(box, form), onScreen: within(box, screen) };
}

describe('the message box hides nothing of the board it judges', () => {
    // A wide screen, and a phone held upright, where the form is smallest.
    const screens = [[1366, 768, {}], [360, 740, { isMobile: true, hasTouch: true }]];
    for (const [width, height, device] of screens) {
        test(`at ${width} x ${height}${device.isMobile ? ' on a phone' : ''}, every message box meets no cell, no slot and not the operation line, and stays in the form on screen`,
            { skip: width < 447 && skipUnless('narrow') }, async () => {
            await withPage({ contextOptions: { viewport: { width, height }, ...device } }, async page => {
                // An operation whose answer fills many cells, the help open under the box.
                const seed = await findSeed(page, 2, reading => {
                    try {
                        const solution = solve(reading);
                        return isOperation(solution.kind) && solution.shown.replace(/[^\d]/g, '').length >= 6;
                    } catch {
                        return false;
                    }
                });
                const { solution } = await startQuestion(page, seed, 2);
                await page.getByRole('button', { name: 'Aide technique' }).click();
                const dialog = page.getByRole('dialog', { name: 'Virgulon' });
                for (const text of [SecondChance, Answer]) {
                    await page.getByRole('button', { name: 'Contrôler' }).click();
                    await dialog.getByText(text, { exact: true }).waitFor();
                    await page.waitForFunction(okHasFocus);
                    const under = await page.evaluate(underMessage);
                    assert.deepEqual(under.met, [], `"${text}" hides part of the board`);
                    assert.ok(under.inForm && under.onScreen, `"${text}" leaves the form or the screen`);
                    await page.keyboard.press('Enter');
                    await dialog.waitFor({ state: 'hidden' });
                }
                const shown = await read(page);
                assert.equal(shown.board, solution.shown);
                assert.equal(shown.operation, solution.line);
            });
        });
    }
});

describe('clicks and double-clicks on a slot, as in the window', () => {
    // After a click on slot 2, then a double-click on slot 6: the slots
    // expected, from the set-up's slots. A double-click is its click, then the
    // double-click, which empties the slot in kinds 4 to 7 only.
    const none = Array(9).fill('');
    const only = k => none.map((_, i) => (i === k - 1 ? ',' : ''));
    const cases = [
        { kind: Kind.Comma, afterClick: () => only(2), afterDouble: () => only(6) },
        { kind: Kind.Name, afterClick: setUp => setUp, afterDouble: setUp => setUp },
        { kind: Kind.Digit, afterClick: setUp => setUp, afterDouble: setUp => setUp },
        { kind: Kind.Zeros, afterClick: setUp => setUp, afterDouble: setUp => setUp.map((slot, i) => (i === 5 ? '' : slot)) },
        { kind: Kind.Multiply, afterClick: () => only(2), afterDouble: () => none },
        { kind: Kind.MultiplyDecimal, afterClick: () => only(2), afterDouble: () => none },
        { kind: Kind.Divide, afterClick: () => only(2), afterDouble: () => none },
    ];
    for (const { kind, afterClick, afterDouble } of cases) {
        test(`kind ${kind}: a click on slot 2, then a double-click on slot 6`, async () => {
            await withPage({}, async page => {
                const mode = modeOf(kind);
                // In kind 4, the double-click falls on the number's comma.
                const seed = await findSeed(page, mode, reading => {
                    try {
                        return solve(reading).kind === kind && (kind !== Kind.Zeros || reading.slots[5] === ',');
                    } catch {
                        return false;
                    }
                });
                const { setUp } = await startQuestion(page, seed, mode);
                await page.locator('#Label3').click();
                await assertShowsState(page, 'after a click on slot 2');
                assert.deepEqual((await read(page)).slots, afterClick(setUp.slots));
                await page.locator('#Label7').dblclick();
                await assertShowsState(page, 'after a double-click on slot 6');
                assert.deepEqual((await read(page)).slots, afterDouble(afterClick(setUp.slots)));
                assert.equal((await read(page)).cells.join(' '), setUp.cells.join(' '), 'a slot changed a cell');
            });
        });
    }
});

describe('"Quitter"', () => {
    test('in a browser tab, "Quitter" during a question goes back to the start', async () => {
        await withPage({}, async page => {
            const start = await stateOf(page);
            await page.getByRole('radio', { name: 'Questions diverses' }).click();
            await page.getByRole('button', { name: 'Nouvelle question' }).click();
            await page.locator('#Label4').click();
            await page.getByRole('button', { name: 'Aide technique' }).click();
            assert.notDeepEqual(await stateOf(page), start);
            await page.getByRole('button', { name: 'Quitter' }).click();
            await assertShowsState(page, 'after "Quitter"');
            assert.deepEqual(await stateOf(page), start);
            assert.equal((await read(page)).board, '. . . . . . . . . .');
            assert.ok(!page.isClosed());
        });
    });
});

describe('the same seed, the same questions', () => {
    test('?seed=N in the address gives the questions that seed(N) gives', async () => {
        const firstTwo = async page => {
            const boards = [];
            for (let question = 0; question < 2; ++question) {
                await page.getByRole('button', { name: 'Nouvelle question' }).click();
                const { board, prompt } = await read(page);
                boards.push(`${board} ${prompt}`);
                await endQuestion(page);
            }
            return boards;
        };
        let fromAddress, fromHook;
        await withPage({ query: '?seed=4242' }, async page => {
            fromAddress = await firstTwo(page);
        });
        await withPage({}, async page => {
            await page.evaluate(() => window.virgulon.seed(4242));
            fromHook = await firstTwo(page);
        });
        assert.deepEqual(fromAddress, fromHook);
        assert.notEqual(fromAddress[0], fromAddress[1]);
    });
});
