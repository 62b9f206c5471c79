// The page under each Content-Security-Policy a school's server sends as a
// header: it plays a question of every kind, online and then offline, and
// the browser reports no breach of the policy (openPage turns each into a
// console error).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { findSeed, gesture, openPage, read, setUp, solve } from './harness.js';
import { schoolPolicies } from './server.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

// A seed for a question of each kind, in the mode that asks it.
const kinds = [1, 2, 3, 4, 5, 6, 7].map(kind => ({ kind, mode: kind <= 4 ? 1 : 2 }));
const solvedKind = reading => {
    try {
        return solve(reading).kind;
    } catch {
        return 0;
    }
};

// The question of `seed` played right with the real mouse, to its "Bravo !".
async function playRight(page, { kind, mode, seed }, when) {
    await page.getByRole('radio', {
        name: mode === 1 ? 'Uniquement des questions sur les chiffres' : 'Questions diverses',
    }).click();
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    const solution = solve(await read(page));
    assert.equal(solution.kind, kind, `${when}: the question of seed ${seed}`);
    for (const step of solution.right) await gesture(page, step);
    await page.getByRole('button', { name: 'Contrôler' }).click();
    const dialog = page.getByRole('dialog', { name: 'Virgulon' });
    await dialog.getByText('Bravo !', { exact: true }).waitFor();
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
}

describe('under each school\'s policy, a question of every kind, online then offline, and no breach', () => {
    before(async () => {
        const { page, context } = await openPage(env.browser, env.server.url);
        let from = 1;
        for (const question of kinds) {
            question.seed = await findSeed(page, question.mode, reading => solvedKind(reading) === question.kind, from);
            from = question.seed + 1;
        }
        await context.close();
    });

    for (const policy of schoolPolicies) {
        test(`Content-Security-Policy: ${policy}`, async () => {
            env.server.setPolicy(policy);
            const { page, context, errors } = await openPage(env.browser, env.server.url);
            try {
                for (const question of kinds) await playRight(page, question, 'online');
                await page.evaluate(() => navigator.serviceWorker.ready);
                env.server.setOffline(true);
                await page.reload();
                await page.waitForFunction(() => window.virgulon?.ready);
                await page.evaluate(() => window.virgulon.ready);
                for (const question of kinds) await playRight(page, question, 'offline');
                assert.deepEqual(errors, [], 'errors on the console');
            } finally {
                env.server.setOffline(false);
                await context.close();
            }
        });
    }
});
