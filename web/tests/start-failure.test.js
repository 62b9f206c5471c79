// Never a blank page: when the page cannot start (its script refused by the
// server's policy, a file missing or cut short, the logic failing), it says
// so in French, naming the file or the header at fault, in words a teacher
// can pass to whoever runs the site, and the guide's link stays.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { engine, recordErrors, setUp } from './harness.js';
import { schoolPolicy, site } from './server.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

// The page's files as the page names them: its two scripts and its stylesheet.
const page = readFileSync(join(site, 'index.html'), 'utf8');
const [logic, app] = [...page.matchAll(/<script src="([^"]+)"/g)].map(match => match[1]);
const style = page.match(/<link rel="stylesheet" href="([^"]+)">/)[1];

// Runs in the page: what it says about its start, once it says it, and
// whether the form and the guide's link show.
function startReport() {
    const shown = element => !!element && element.checkVisibility({ visibilityProperty: true });
    const failure = document.getElementById('start-failure');
    return {
        said: shown(failure) ? failure.textContent.replace(/\s+/g, ' ').trim() : null,
        form: shown(document.getElementById('Button1')),
        guide: shown(document.getElementById('guide')) && document.getElementById('guide').getAttribute('href'),
    };
}

// Runs in the page: its report of a failed start shows.
const saysFailure = () => document.getElementById('start-failure')?.checkVisibility({ visibilityProperty: true });

// Runs before the page's own scripts: the logic's factory, as the logic's
// script defines it, throws as a browser that refuses to run it would.
function logicThrows() {
    Object.defineProperty(window, 'VirgulonLogic', {
        configurable: true,
        get: () => () => {
            throw new Error('mémoire refusée');
        },
        set: () => {},
    });
}

// Each fault: what the server does, or what the browser does before the
// page's scripts; then what the page must say (every text in `says`).
const faults = [
    { name: 'the script refused by the server\'s policy', policy: "default-src 'self'; script-src 'none'",
        says: [logic, app, 'Content-Security-Policy', "script-src 'self'"] },
    { name: 'the page\'s script missing (404)', refuse: app, says: [logic, app, 'sur le serveur'] },
    { name: 'the page\'s script cut short', cutShort: app, says: [logic, app, 'entiers'] },
    { name: 'the logic missing (404)', refuse: logic, says: [logic, 'n’a pas été chargé', 'sur le serveur'] },
    { name: 'the logic cut short', cutShort: logic, says: [logic, 'incomplet'] },
    { name: 'the stylesheet missing (404)', refuse: style, says: [style, 'feuille de style', 'sur le serveur'] },
    { name: 'the stylesheet cut short', cutShort: style, says: [style, 'incomplète'] },
    { name: 'the logic failing as it starts', initScript: logicThrows, says: [logic, 'n’a pas pu démarrer', 'mémoire refusée'],
        skip: engine === 'webkit' && 'webkit: its driver runs no script before the page\'s own' },
];

describe('a page that cannot start says why, in French, with the file or header at fault, and keeps the guide\'s link', () => {
    for (const fault of faults) {
        test(fault.name, { skip: fault.skip }, async () => {
            const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 } });
            if (fault.initScript) await context.addInitScript(fault.initScript);
            if (fault.policy) env.server.setPolicy(fault.policy);
            env.server.refuse(fault.refuse ? '/' + fault.refuse : null);
            env.server.cutShort(fault.cutShort ? '/' + fault.cutShort : null);
            try {
                const tab = await context.newPage();
                recordErrors(tab);  // the fault's own errors: expected here
                await tab.goto(env.server.url);
                // It says so within seconds (the page shows its report 4 s
                // after it started at the latest); the bound here is the test's.
                await tab.waitForFunction(saysFailure, null, { timeout: 30_000 });
                const report = await tab.evaluate(startReport);
                assert.match(report.said, /^Virgulon n’a pas pu démarrer dans ce navigateur\./, 'the report');
                for (const text of fault.says) assert.ok(report.said.includes(text), `the report names ${text}: ${report.said}`);
                assert.equal(report.form, false, 'the form shows, unable to play');
                assert.equal(report.guide, 'guide-enseignant.html', 'the guide\'s link');
            } finally {
                env.server.setPolicy(schoolPolicy);
                env.server.refuse(null);
                env.server.cutShort(null);
                await context.close();
            }
        });
    }

    // WebKit runs deferred scripts before a stylesheet still on its way.
    test('a stylesheet that comes late is waited for: the page starts, and says nothing of a failure', async () => {
        const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 } });
        const held = env.server.hold('/' + style);
        try {
            const tab = await context.newPage();
            const opened = tab.goto(env.server.url);
            await held.asked;
            await new Promise(resolve => setTimeout(resolve, 1500));  // the stylesheet on its way meanwhile
            held.release();
            await opened;
            await tab.waitForFunction(() => window.virgulon?.ready);
            await tab.evaluate(() => window.virgulon.ready);
            assert.deepEqual(await tab.evaluate(startReport), { said: null, form: true, guide: 'guide-enseignant.html' });
        } finally {
            held.release();
            await context.close();
        }
    });

    test('a page that starts says nothing of a failure, before or after its start', async () => {
        const context = await env.browser.newContext({ viewport: { width: 1024, height: 768 } });
        try {
            const tab = await context.newPage();
            await tab.goto(env.server.url);
            await tab.waitForFunction(() => window.virgulon?.ready);
            // Past the moment the report would show.
            await tab.evaluate(() => new Promise(resolve => setTimeout(resolve, 5000)));
            const report = await tab.evaluate(startReport);
            assert.deepEqual(report, { said: null, form: true, guide: 'guide-enseignant.html' });
        } finally {
            await context.close();
        }
    });
});
