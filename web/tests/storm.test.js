// A storm of random gestures on the page: clicks, double-clicks and taps on
// whatever is on view, the message boxes answered or clicked around. After
// every gesture the board keeps the rules a pupil relies on (those that hold
// after any event, the judge's, and the number's digits where its question
// put them), the page shows the logic's state, and nothing reaches the console. Most gestures are
// dispatched inside the page in batches; a good share is real input
// (mouse, touch where the engine's driver sends it, keyboard) through the browser.
//
//   VIRGULON_STORM_SEED=N VIRGULON_STORM_GESTURES=N node --test web/tests/storm.test.js
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    asksAboutDigits, brokenRule, can, doubleTapAt, editsNumber, isOperation, kinds, messages, openPage, pageMismatches, setUp,
    skipUnless,
} from './harness.js';

const seed = Number(process.env.VIRGULON_STORM_SEED ?? 20261215);
const gestures = Number(process.env.VIRGULON_STORM_GESTURES ?? 20000);
const batch = 250;   // gestures dispatched inside the page at a time
const real = 50;     // then this many through the browser's real input

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

// Runs in the page: installs window.stormPage, which picks gestures from its
// own seeded generator, plays them (inside the page, or hands them out for
// real input), waits until the page has handled them, and checks the rules
// of the storm; it keeps the state after each gesture, for the judge's rules.
// `said`: every message "Contrôler" may show; `digits`, `edits`,
// `operations`: the kinds on digits, those where the pupil edits the number,
// and the operations.
function installStorm({ mismatches, seed, said, digits, edits, operations }) {
    let s = seed >>> 0;
    const random = () => {  // mulberry32
        s = (s + 0x6d2b79f5) >>> 0;
        let t = s;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    const pick = list => list[Math.floor(random() * list.length)];
    const byId = id => document.getElementById(id);
    const dialog = byId('message');
    const ok = dialog.querySelector('button');  // "OK"
    const line = dialog.querySelector('p');
    const shown = element => element.checkVisibility({ visibilityProperty: true });
    const messages = new Set(said);
    let closes = 0;
    dialog.addEventListener('close', () => ++closes);

    const groups = {
        cell: Array.from({ length: 10 }, (_, i) => `Edit${i + 1}`),
        slot: Array.from({ length: 9 }, (_, k) => `Label${k + 2}`),
        button: ['Button1', 'Button2', 'Button4', 'Button5', 'Button6', 'Button7'],
        mode: ['RadioButton1', 'RadioButton2'],
        name: Array.from({ length: 7 }, (_, item) => `RadioGroup1Item${item}`),
        rest: ['Label1', 'Label11', 'help', 'aide', 'fm', 'Button3'],
    };
    const weights = [['cell', 34], ['slot', 30], ['button', 24], ['mode', 4], ['name', 5], ['rest', 3]];
    const total = weights.reduce((sum, [, weight]) => sum + weight, 0);
    // A shown, enabled element of a group drawn by weight (often the group has none on view).
    const target = () => {
        for (;;) {
            let draw = random() * total;
            const [group] = weights.find(([, weight]) => (draw -= weight) < 0);
            const candidates = groups[group].map(byId).filter(e => e && shown(e) && !e.disabled && !e.closest('fieldset:disabled'));
            if (candidates.length) return pick(candidates);
        }
    };

    // What a question started with, to tell which cells it may show.
    let setUp = null;
    let lastKind = 0;
    const problems = [];
    const states = [];  // after each gesture since the judge last read them
    const trail = [];  // the last gestures, for the report
    const questions = Array(8).fill(0);  // questions started, by kind
    const check = where => {
        trail.push(where);
        if (trail.length > 8) trail.shift();
        const state = window.virgulon.state();
        const { aide, ...kept } = state;
        states.push({ where, state: kept });
        const out = [];
        const { kind } = state;
        if (kind !== 0 && lastKind === 0) {
            setUp = state.cells.map(cell => (cell.visible ? cell.text : ''));
            ++questions[kind];
        }
        lastKind = kind;
        if (kind !== 0 && state.Label1 === '') out.push('a question without its prompt');
        if (digits.includes(kind)) {
            // The number stays on cells 1 to n, its digits as drawn; only kind 4 hides some.
            const n = setUp.filter(Boolean).length;
            if (n < 4 || setUp.slice(0, n).includes('')) out.push(`set-up ${JSON.stringify(setUp)}`);
            state.cells.forEach((cell, i) => {
                if (cell.visible && cell.text !== setUp[i]) out.push(`cell ${i + 1} ${cell.text}, set up ${setUp[i]}`);
                if (!edits.includes(kind) && cell.visible !== (i < n)) out.push(`cell ${i + 1} shown ${cell.visible} in kind ${kind}`);
            });
        } else if (operations.includes(kind)) {
            // The operand's digits where they were; zeros only beside them, three at most on each side.
            const first = setUp.findIndex(Boolean);
            const last = setUp.findLastIndex(Boolean);
            if (first !== 3 || last - first < 1 || last - first > 3) out.push(`operand ${JSON.stringify(setUp)}`);
            state.cells.forEach((cell, i) => {
                if (!cell.visible) return;
                if (i >= first && i <= last ? cell.text !== setUp[i] : cell.text !== ' 0' || i > last + 3)
                    out.push(`cell ${i + 1} ${cell.text} beside the operand ${setUp.join('|')}`);
            });
        }
        if (dialog.open) {
            if (!messages.has(line.textContent)) out.push(`message ${line.textContent}`);
        } else {
            out.push(...mismatches());
        }
        if (out.length) problems.push(`after ${trail.join(', ')}:`);
        for (const problem of out) problems.push(`${where}: ${problem}`);
        return out.length === 0;
    };

    // Lets the page finish what the last gesture started: its queued
    // handler, and the rendering that follows a closed message.
    const tick = () => new Promise(resolve => {
        const channel = new MessageChannel();
        channel.port1.onmessage = resolve;
        channel.port2.postMessage(0);
    });
    const settle = async closesBefore => {
        const end = performance.now() + 2000;
        while (closesBefore !== undefined && closes === closesBefore && !dialog.open && performance.now() < end)
            await new Promise(resolve => setTimeout(resolve, 1));
        await tick();
        await tick();
    };
    // Real input reaches the page on its own time: a click, Enter on a
    // button, or a finger lifted (a tap makes no click of the browser's).
    let clicks = 0;
    addEventListener('click', event => event.isTrusted && ++clicks, true);
    addEventListener('pointerup', event => event.pointerType === 'touch' && ++clicks, true);
    const arrived = async (wanted, limit) => {
        const end = performance.now() + limit;
        while (clicks < wanted && performance.now() < end) await new Promise(resolve => setTimeout(resolve, 1));
    };

    const click = (element, detail) => {
        const options = { bubbles: true, cancelable: true, composed: true, detail, view: window, button: 0 };
        element.dispatchEvent(new MouseEvent('mousedown', options));
        element.dispatchEvent(new MouseEvent('mouseup', options));
        element.dispatchEvent(new MouseEvent('click', options));
    };

    window.stormPage = {
        problems,
        states,
        questions,
        // `count` gestures inside the page; stops at the first broken rule.
        async run(count, first) {
            for (let i = 0; i < count; ++i) {
                let what;
                if (dialog.open) {
                    what = 'OK';
                    const before = closes;
                    ok.click();
                    await settle(before);
                } else {
                    const element = target();
                    const double = random() < 0.3;
                    what = `${double ? 'double-click' : 'click'} on ${element.id}`;
                    click(element, 1);
                    await tick();
                    if (double) {
                        // The second click lands on what is there now: the
                        // message's backdrop if the first one opened it.
                        const box = element.getBoundingClientRect();
                        const second = dialog.open ? dialog
                            : document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) ?? element;
                        click(second, 2);
                        second.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, detail: 2, button: 0 }));
                    }
                    await settle();
                }
                if (!check(`gesture ${first + i} (${what})`)) return false;
            }
            return true;
        },
        // After the last real gesture (if any), its checks; then the next
        // one: where, and how (click, double-click, tap, double-tap, or
        // Enter). With the message open, mostly its OK, now and then a click
        // on the board behind it, which must change nothing.
        async step(last, index) {
            if (last) {
                await arrived(last.clicks + last.expected, 2000);
                await settle(last.open ? last.closes : undefined);
                if (last.open && last.closes === closes && last.how !== 'Enter' &&
                    JSON.stringify(window.virgulon.state()) !== last.state)
                    problems.push(`gesture ${index} (${last.what}): a click behind the message reached the logic`);
                if (dialog.open && document.activeElement !== ok)
                    problems.push(`gesture ${index} (${last.what}): the message's OK lost the focus to ${document.activeElement?.id || document.activeElement?.tagName}`);
                if (!check(`gesture ${index} (${last.what})`) || problems.length) return null;
            }
            const r = random();
            const common = { open: dialog.open, state: dialog.open ? JSON.stringify(window.virgulon.state()) : null, closes, clicks };
            if (dialog.open && r < 0.3)
                return { how: 'Enter', what: 'Enter on the message', expected: document.activeElement === ok ? 1 : 0, ...common };
            const element = !dialog.open ? target()
                : r < 0.75 ? ok
                : pick([...groups.cell, ...groups.slot, 'Button2', 'Button4'].map(byId).filter(shown));
            const box = element.getBoundingClientRect();
            const how = pick(['click', 'click', 'click', 'dblclick', 'tap', 'tap', 'doubletap']);
            return {
                how,
                what: `${how} on ${element.id}`,
                x: box.left + box.width * (0.2 + 0.6 * random()),
                y: box.top + box.height * (0.2 + 0.6 * random()),
                expected: how === 'dblclick' || how === 'doubletap' ? 2 : 1,
                ...common,
            };
        },
    };
}

test(`a storm of ${gestures} random gestures keeps the board's rules and the page equal to the logic (seed ${seed})`, { skip: skipUnless('storm') }, async t => {
    const { page, context, errors } = await openPage(env.browser, env.server.url, {
        query: `?seed=${seed}`,
        contextOptions: { hasTouch: true, viewport: { width: 1024, height: 768 } },
    });
    // One expression with both functions' sources: the page's policy refuses eval.
    const facts = {
        said: [messages.Bravo, messages.SecondChance, messages.AnswerShown, ...messages.nameAnswers],
        digits: kinds.filter(asksAboutDigits),
        edits: kinds.filter(editsNumber),
        operations: kinds.filter(isOperation),
    };
    await page.evaluate(`(${installStorm})({ mismatches: ${pageMismatches}, seed: ${seed}, ...${JSON.stringify(facts)} })`);
    // The first of the judge's rules (tests/support/Invariants.cpp) that a
    // state since the last call breaks, with the gestures before it; null
    // when none does.
    const brokenRules = async () => {
        const states = await page.evaluate(() => window.stormPage.states.splice(0));
        for (const [index, { where, state }] of states.entries()) {
            const broken = brokenRule(state);
            if (broken) {
                const before = states.slice(Math.max(0, index - 8), index).map(each => each.where);
                return `seed ${seed}: after ${before.join(', ')}:\n${where}: ${broken}`;
            }
        }
        return null;
    };
    const failed = async () => (await brokenRules()) ??
        `seed ${seed}:\n${(await page.evaluate(() => window.stormPage.problems)).slice(0, 10).join('\n')}`;

    let played = 0;
    let playedReal = 0;
    let inPageTime = 0;
    const begun = performance.now();
    while (played < gestures) {
        const count = Math.min(batch, gestures - played);
        const started = performance.now();
        assert.ok(await page.evaluate(([count, first]) => window.stormPage.run(count, first), [count, played]), await failed());
        played += count;
        inPageTime += performance.now() - started;
        const broken = await brokenRules();
        assert.ok(!broken, broken);
        let gesture = await page.evaluate(() => window.stormPage.step(null, 0));
        for (let i = 0; i < real && played < gestures; ++i, ++played, ++playedReal) {
            if (gesture.how === 'Enter') await page.keyboard.press('Enter');
            else if (gesture.how === 'click') await page.mouse.click(gesture.x, gesture.y);
            else if (gesture.how === 'dblclick') await page.mouse.dblclick(gesture.x, gesture.y);
            else if (!can('touch')) await page.mouse[gesture.how === 'tap' ? 'click' : 'dblclick'](gesture.x, gesture.y);
            else if (gesture.how === 'tap') await page.touchscreen.tap(gesture.x, gesture.y);
            else await doubleTapAt(page, gesture.x, gesture.y);
            gesture = await page.evaluate(([gesture, index]) => window.stormPage.step(gesture, index), [gesture, played]);
            assert.ok(gesture, await failed());
        }
    }
    const broken = await brokenRules();
    assert.ok(!broken, broken);
    const seconds = ms => (ms / 1000).toFixed(1);
    t.diagnostic(`${played} gestures in ${seconds(performance.now() - begun)} s; ${played - playedReal} inside ` +
        `the page in ${seconds(inPageTime)} s, ${playedReal} through the browser's input`);
    const questions = await page.evaluate(() => window.stormPage.questions);
    t.diagnostic(`questions started, by kind 1 to 7: ${questions.slice(1).join(', ')}`);
    await context.close();
});
