// What the page's tests share: the browser of the engine under test
// (engines.js: Chromium, Firefox or WebKit, VIRGULON_ENGINE), the page opened
// on the test server, the page read as a pupil reads it, the page checked
// against the logic's state, and a pupil's own solution of a question.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { join } from 'node:path';

import { can, chromiumArgs, chromiumLaunchOptions, engine, launch, skipUnless } from './engines.js';
import { root, startServer } from './server.js';

export { can, chromiumArgs, engine, root, skipUnless, startServer };

export const launchBrowser = () => launch();

// A browser with a profile of its own on disk, as a pupil's is: Chromium
// offers no install from the private contexts that launchBrowser() makes.
export async function launchProfile() {
    const { chromium } = await import('playwright-core');
    const folder = mkdtempSync(join(tmpdir(), 'virgulon-profile-'));
    const context = await chromium.launchPersistentContext(folder, {
        ...chromiumLaunchOptions,
        viewport: { width: 1024, height: 768 },
    });
    return {
        context,
        async close() {
            await context.close();
            rmSync(folder, { recursive: true, force: true });
        },
    };
}

// The server and the browser for one test file, closed after its last test.
export async function setUp() {
    const server = await startServer();
    const browser = await launchBrowser();
    return {
        server,
        browser,
        async close() {
            await browser.close();
            await server.close();
        },
    };
}

// Runs in the page before its own scripts: each breach of the page's
// Content-Security-Policy (a style attribute, an inline script, an eval ...)
// becomes a console error.
export function reportPolicyBreaches() {
    addEventListener('securitypolicyviolation', event => console.error(
        `Content-Security-Policy breached: ${event.effectiveDirective} refused ${event.blockedURI || 'inline'} ` +
        `(${event.sourceFile}:${event.lineNumber})`));
}

// Every console error, policy breach and uncaught exception of a page, in
// the list returned, which a test checks last.
export function recordErrors(page) {
    const errors = [];
    page.on('console', message => {
        if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', error => errors.push(String(error)));
    return errors;
}

// Opens the page in a new context and waits until it is ready. Every console
// error and uncaught exception lands in `errors`, which a test checks last.
export async function openPage(browser, url, { query = '', contextOptions = {} } = {}) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, ...contextOptions });
    await context.addInitScript(reportPolicyBreaches);
    const page = await context.newPage();
    page.setDefaultTimeout(10_000);
    const errors = recordErrors(page);
    await page.goto(url + query);
    await page.waitForFunction(() => window.virgulon?.ready, null, { timeout: 30_000 });
    await page.evaluate(() => window.virgulon.ready);
    return { context, page, errors };
}

// --- The page checked against the logic -------------------------------------

// Runs in the page: each difference between what the page shows and the
// logic's state (window.virgulon.state()), as one line. Only what a pupil
// sees is compared: hidden cells' texts are not.
export function pageMismatches(expected) {
    const state = expected ?? window.virgulon.state();
    const out = [];
    const byId = id => document.getElementById(id);
    const shown = element => !!element && element.checkVisibility({ visibilityProperty: true });
    const text = element => element.textContent;
    const same = (what, actual, wanted) => {
        if (actual !== wanted) out.push(`${what}: page ${JSON.stringify(actual)}, logic ${JSON.stringify(wanted)}`);
    };
    state.cells.forEach((cell, index) => {
        const element = byId(`Edit${index + 1}`);
        same(`Edit${index + 1} shown`, shown(element), cell.visible);
        if (!cell.visible) return;
        same(`Edit${index + 1} text`, text(element).trim(), cell.text.trim());
        same(`Edit${index + 1} red`, element.classList.contains('red'), cell.red);
        if (cell.red)
            same(`Edit${index + 1} colour`, getComputedStyle(element).backgroundColor, 'rgb(255, 0, 0)');
    });
    state.slots.forEach((slot, index) => {
        const element = byId(`Label${index + 2}`);
        same(`Label${index + 2} shown`, shown(element), true);
        same(`Label${index + 2} text`, text(element).trim(), slot);
    });
    for (const label of ['Label1', 'Label11', 'aide']) same(label, text(byId(label)).trim(), state[label].trim());
    for (const button of ['Button1', 'Button2', 'Button5', 'Button6', 'Button7'])
        same(`${button} shown`, shown(byId(button)), state[button]);
    same('Button3 shown', shown(byId('Button3')), true);
    same('Button4 shown', shown(byId('Button4')), true);
    same('help shown', shown(byId('help')), state.help);
    same('RadioButton1 checked', byId('RadioButton1').checked, state.RadioButton1);
    same('RadioButton2 checked', byId('RadioButton2').checked, !state.RadioButton1);
    const group = byId('RadioGroup1');
    same('RadioGroup1 shown', shown(group), state.RadioGroup1.visible);
    same('RadioGroup1 enabled', !group.disabled, state.RadioGroup1.enabled);
    const items = [...group.querySelectorAll('input[type=radio]')];
    same('RadioGroup1 items', items.map(item => item.labels[0]?.textContent.trim()).join('|'),
        state.RadioGroup1.items.join('|'));
    same('RadioGroup1 checked', items.findIndex(item => item.checked), state.RadioGroup1.itemIndex);
    same('RadioGroup1 names checked', items.filter(item => item.checked).length, state.RadioGroup1.itemIndex < 0 ? 0 : 1);
    return out;
}

// Lets the page finish what the last input started: a closed message lets
// the page go on (to the next message, or the state after the event) in a
// task of its own.
// A page of its own for `body` (openPage's options), closed after it, its
// console free of errors.
export async function withOwnPage(env, options, body) {
    const opened = await openPage(env.browser, env.server.url, options);
    try {
        await body(opened.page);
        assert.deepEqual(opened.errors, [], 'errors on the console');
    } finally {
        await opened.context.close();
    }
}

// The logic's state, as the page has it.
export const stateOf = page => page.evaluate(() => window.virgulon.state());

export const settle = page =>
    page.evaluate(() => new Promise(resolve => setTimeout(() => setTimeout(resolve, 0), 0)));

// The page shows the logic's state (the dialog's own check is separate),
// once it has handled the last input (web-first: a few seconds at most).
export async function assertShowsState(page, when = '') {
    // Read again from here until they agree, for a few seconds at most (a
    // wait in the page would need eval, which the page's policy refuses).
    const deadline = Date.now() + 10_000;
    let mismatches;
    do {
        await settle(page);
        mismatches = await page.evaluate(pageMismatches);
    } while (mismatches.length > 0 && Date.now() < deadline);
    assert.deepEqual(mismatches, [], `the page differs from the logic${when ? ' ' + when : ''}`);
}

// --- The page read as a pupil reads it ----------------------------------------

// Runs in the page: the board as a row of ten cells, "." for a hidden one,
// [d] for a red one, the comma in place of the space between two cells; then
// the prompt and the operation line.
export function readPage() {
    const byId = id => document.getElementById(id);
    const shown = element => element.checkVisibility({ visibilityProperty: true });
    const text = element => element.textContent.trim();
    let board = '';
    const cells = [];
    for (let i = 1; i <= 10; ++i) {
        const cell = byId(`Edit${i}`);
        const digit = shown(cell) ? text(cell) : '';
        cells.push(digit);
        board += digit === '' ? '.' : cell.classList.contains('red') ? `[${digit}]` : digit;
        if (i < 10) board += text(byId(`Label${i + 1}`)) === ',' ? ',' : ' ';
    }
    const slots = [];
    for (let k = 1; k <= 9; ++k) slots.push(text(byId(`Label${k + 1}`)));
    const checked = [...byId('RadioGroup1').querySelectorAll('input[type=radio]')].find(item => item.checked);
    return {
        board,
        cells,
        slots,
        prompt: text(byId('Label1')),
        operation: text(byId('Label11')),
        name: checked ? checked.labels[0].textContent.trim() : null,
    };
}

export const read = page => page.evaluate(readPage);

// The same reading made from the logic's state, for choosing seeds.
export function readState(state) {
    const cells = state.cells.map(cell => (cell.visible ? cell.text.trim() : ''));
    let board = '';
    cells.forEach((digit, index) => {
        board += digit === '' ? '.' : state.cells[index].red ? `[${digit}]` : digit;
        if (index < 9) board += state.slots[index] === ',' ? ',' : ' ';
    });
    return { board, cells, slots: state.slots, prompt: state.Label1, operation: state.Label11 };
}

// --- A pupil's solution ---------------------------------------------------------

// The right answer to the question on view comes from the tests' judge,
// tests/support/Oracle.cpp, which reads the board as a person does: built
// with emscripten beside the page (web/tests/RightAnswer.cpp), it takes the
// board and the prompt as read here and returns the board that answers.
const oraclePath = process.env.VIRGULON_ORACLE ?? join(root, 'build-web', 'oracle', 'oracle.cjs');
if (!existsSync(oraclePath)) throw new Error(`no ${oraclePath}: build the page first (tools/web --build-only)`);
const oracle = await createRequire(import.meta.url)(oraclePath)({
    wasmBinary: readFileSync(oraclePath.replace(/\.cjs$/, '.wasm')),
});

// --- The facts the page tests share with the logic's -----------------------------

// Written once, in tests/support, and read from the judge: the messages of
// "Contrôler", the kinds and their traits, the place names.
const facts = JSON.parse(oracle.ccall('Facts', 'string', [], []));
// "Bravo !", the second chance, the answer shown; and every answer of kind 2
// ("7 est le chiffre des unités.").
export const messages = {
    Bravo: facts.messages.bravo,
    SecondChance: facts.messages.secondChance,
    AnswerShown: facts.messages.answerShown,
    nameAnswers: facts.messages.nameAnswers,
};
// The kinds by their names in the logic: Kind.Comma is 1, ..., Kind.None 0;
// every kind of question, in order.
export const Kind = Object.fromEntries([['None', 0], ...facts.kinds.map(kind => [kind.name, kind.number])]);
export const kinds = facts.kinds.map(kind => kind.number);
const trait = name => kind => facts.kinds.some(each => each.number === kind && each[name]);
// Kinds 1 to 4: on the digits, the questions of the mode "Uniquement des questions sur les chiffres".
export const asksAboutDigits = trait('asksAboutDigits');
// Kinds 5 to 7: an operation, with zeros to add.
export const isOperation = trait('isOperation');
// Kinds 4 to 7: the pupil edits the number, which the second chance restores.
export const editsNumber = trait('editsNumber');
// The mode (1: digits only, 2: all kinds) whose questions include the kind.
export const modeOf = kind => (asksAboutDigits(kind) ? 1 : 2);
// From millièmes to milliers.
export const placeNames = facts.places;

// The first rule of those that hold after any event (tests/support/
// Invariants.cpp) that a state of the page (window.virgulon.state()) breaks,
// '' when it keeps them all.
export function brokenRule(state) {
    const bits = values => values.map(value => (value ? '1' : '0')).join('');
    const group = state.RadioGroup1;
    return oracle.ccall('CheckState', 'string', ['number', 'string', 'string', 'string', 'number', 'string'], [
        state.kind,
        state.cells.map(cell => cell.text).join('\x1f'),
        ['', ...state.slots].join('\x1f'),
        bits([...state.cells.map(cell => cell.visible), ...state.cells.map(cell => cell.red),
            state.Button1, state.Button2, state.Button5, state.Button6, state.Button7, group.visible, group.enabled]),
        group.itemIndex,
        state.Label11,
    ]);
}

// The question on view solved from its prompt and board alone, as a pupil who
// knows the rules would, without the logic. Returns the kind, the gestures of
// a right answer, a wrong first answer, and the board (and messages) that the
// answer shows when the pupil fails twice: the board the right answer makes.
//   gestures: { click: 'Edit3' } | { dblclick: 'Label4' } | { name: 'unités' }
export function solve(reading) {
    const answer = JSON.parse(oracle.ccall('RightAnswer', 'string', ['string', 'string'], [reading.board, reading.prompt]));
    if (answer.error) throw new Error(`${answer.error}: ${reading.board} ${JSON.stringify(reading.prompt)}`);
    const { kind, board: shown } = answer;
    const cell = i => ({ click: `Edit${i}` });
    const slot = k => ({ click: `Label${k + 1}` });
    const dblslot = k => ({ dblclick: `Label${k + 1}` });
    const shownCells = cells => cells.map((digit, index) => (digit === '' ? 0 : index + 1)).filter(Boolean);
    const from = shownCells(reading.cells);
    const commaSlot = reading.slots.indexOf(',') + 1;  // 0: none

    if (kind === Kind.Comma) {
        const wrongSlot = answer.comma === 1 ? 2 : answer.comma - 1;
        // A moved comma: one comma only, in the last slot.
        return { kind, right: [slot(wrongSlot), slot(answer.comma)], wrong: [slot(wrongSlot)], shown };
    }
    if (kind === Kind.Name) {
        const { name } = answer;
        const wrongName = placeNames.find(other => other !== name);
        return { kind, right: [{ name }], wrong: [{ name: wrongName }], shown, name, answerLine: answer.answerLine };
    }
    if (kind === Kind.Digit) {
        const wrongCell = from.find(i => i !== answer.red);
        // The red moves: one red cell only.
        return { kind, right: [cell(wrongCell), cell(answer.red)], wrong: [cell(wrongCell)], shown };
    }
    // Kinds 4 to 7: zeros added at the ends, digits taken away from the ends,
    // then the comma placed, or taken away.
    const to = shownCells(answer.cells);
    const [first, last] = [from[0], from.at(-1)];
    const right = [];
    for (let i = to[0]; i < first; ++i) right.push({ click: 'Button6' });
    for (let i = last; i < to.at(-1); ++i) right.push({ click: 'Button7' });
    for (let i = first; i < to[0]; ++i) right.push(cell(i));
    for (let i = last; i > to.at(-1); --i) right.push(cell(i));
    if (answer.comma && answer.comma !== commaSlot) right.push(slot(answer.comma));
    if (!answer.comma && commaSlot) right.push(dblslot(commaSlot));  // in kinds 5 to 7 its click puts it back, then it goes
    const commaGoes = !answer.comma && !!commaSlot;
    if (kind === Kind.Zeros) {
        const nonZero = from.find(i => reading.cells[i - 1] !== '0');
        return { kind, right, wrong: [cell(nonZero)] /* a digit that counts, removed */, shown, commaGoes };
    }
    const p = commaSlot || last;
    const wrongSlot = answer.comma === 1 || (!answer.comma && p === 1) ? 2 : (answer.comma || p) - 1;
    return {
        kind,
        right,
        // A zero on each side, then the comma where it does not belong.
        wrong: [{ click: 'Button6' }, { click: 'Button7' }, slot(wrongSlot)],
        shown,
        line: answer.line,
        commaGoes,
    };
}

// The kind of the question on view, 0 where none can be solved.
export const kindOf = reading => {
    try {
        return solve(reading).kind;
    } catch {
        return 0;
    }
};

// The questions played whole, with the mouse (play.test.js) and with keys
// (keys.test.js), each chosen by what its solution needs.
export const questionCases = [
    { name: 'kind 1, the comma placed', mode: 1, wanted: s => s.kind === Kind.Comma },
    { name: 'kind 2, a place named', mode: 1, wanted: s => s.kind === Kind.Name },
    { name: 'kind 3, a digit made red', mode: 1, wanted: s => s.kind === Kind.Digit },
    { name: 'kind 4, zeros removed, the comma kept', mode: 1, wanted: s => s.kind === Kind.Zeros && !s.commaGoes },
    { name: 'kind 4, zeros and the comma removed', mode: 1, wanted: s => s.kind === Kind.Zeros && s.commaGoes },
    { name: 'kind 5, zeros added on the right, the comma removed', mode: 2,
        wanted: s => s.kind === Kind.Multiply && s.commaGoes && s.right.some(step => step.click === 'Button7') },
    { name: 'kind 6, zeros added on the left', mode: 2,
        wanted: s => s.kind === Kind.MultiplyDecimal && s.right.some(step => step.click === 'Button6') },
    { name: 'kind 7, the zeros the division drops removed', mode: 2,
        wanted: s => s.kind === Kind.Divide && s.right.some(step => /^Edit/.test(step.click ?? '')) },
];

// --- Seeds --------------------------------------------------------------------

// Runs in the page: ends the question in progress, if any, by failing it
// twice, every message closed with its OK (DOM clicks, no pupil's input).
export async function endQuestionInPage() {
    const byId = id => document.getElementById(id);
    const dialog = byId('message');
    for (let guard = 0; guard < 20 && !byId('Button1').checkVisibility(); ++guard) {
        if (dialog.open) dialog.querySelector('button').click();
        else byId('Button2').click();
        await new Promise(resolve => setTimeout(resolve, 0));
    }
    while (dialog.open) {
        dialog.querySelector('button').click();
        await new Promise(resolve => setTimeout(resolve, 0));
    }
}

// The first seed from `from` whose first question, in the mode given
// (1: digits only, 2: all kinds), satisfies `wanted(reading)`. The search
// runs on the page itself; the page is left between questions.
export async function findSeed(page, mode, wanted, from = 1) {
    for (let seed = from; seed < from + 5000; ++seed) {
        const state = await page.evaluate(async ([seed, mode]) => {
            // The page handles each event after the ones before it: wait for it.
            const settle = () => new Promise(resolve => setTimeout(resolve, 0));
            window.virgulon.seed(seed);
            document.getElementById(`RadioButton${mode}`).click();
            await settle();
            document.getElementById('Button1').click();
            await settle();
            return window.virgulon.state();
        }, [seed, mode]);
        const found = wanted(readState(state), state);
        await page.evaluate(endQuestionInPage);
        if (found) return seed;
    }
    throw new Error('no seed found');
}

// Ends the question on view with two wrong answers through the real mouse,
// every message closed with Enter.
export async function endQuestion(page) {
    const start = page.getByRole('button', { name: 'Nouvelle question' });
    const control = page.getByRole('button', { name: 'Contrôler' });
    const dialog = page.getByRole('dialog', { name: 'Virgulon' });
    for (let guard = 0; guard < 50; ++guard) {
        await settle(page);
        if (await dialog.isVisible()) await page.keyboard.press('Enter');
        else if (await start.isVisible()) return;
        else if (await control.isVisible()) await control.click();
    }
    throw new Error('the question did not end');
}

// Answers the question on view right with the real mouse, as a pupil who
// knows the rules would, then "Contrôler", and closes its "Bravo !" with Enter.
export async function answerRight(page) {
    const solution = solve(await read(page));
    for (const step of solution.right) await gesture(page, step);
    await page.getByRole('button', { name: 'Contrôler' }).click();
    const dialog = page.getByRole('dialog', { name: 'Virgulon' });
    await dialog.getByText(messages.Bravo, { exact: true }).waitFor();
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
}

// --- Gestures -----------------------------------------------------------------

// One gesture of a solution with the real mouse (or real taps with `touch`).
export async function gesture(page, step, { touch = false } = {}) {
    if (step.name) {
        const item = page.getByRole('radio', { name: step.name, exact: true });
        return touch ? item.tap() : item.click();
    }
    const target = page.locator(`#${step.click ?? step.dblclick}`);
    if (!touch) return step.click ? target.click() : target.dblclick();
    if (step.click) return target.tap();
    return doubleTap(page, target);
}

// Two taps in quick succession on the middle of an element, as a finger
// makes them, sent to the browser as one gesture (its two taps apart by what
// the browser takes, not by the load on the machine).
export async function doubleTap(page, target) {
    await target.waitFor();
    const box = await target.boundingBox();
    await doubleTapAt(page, box.x + box.width / 2, box.y + box.height / 2);
}
// Taps in quick succession at points of the page, fingertip-sized, in one
// gesture where the driver can send one (in Chromium, one after the other).
export async function tapsAt(page, points) {
    if (page.touchscreen.taps) return page.touchscreen.taps(points);
    const cdp = await page.context().newCDPSession(page);
    for (const { x, y } of points) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, radiusX: 12, radiusY: 12, force: 0.5 }] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await cdp.detach();
}
export async function doubleTapAt(page, x, y) {
    if (page.touchscreen.doubleTap) return page.touchscreen.doubleTap(x, y);
    // Chromium: its own synthetic gesture, two real taps on the touch screen.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.synthesizeTapGesture', { x, y, tapCount: 2, duration: 20, gestureSourceType: 'touch' });
    await cdp.detach();
}

// The XML of the window's layout, the one source of the page's geometry.
export const layoutXml = () => readFileSync(join(root, 'window', 'Jeu.ui'), 'utf8');
