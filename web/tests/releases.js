// Releases of the site for the tests of updates: a release read from its
// folder, another one made from it, and the page loaded and checked whole
// (one release, every file it took of that release).
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { recordErrors, reportPolicyBreaches } from './harness.js';

// What a release is, read from its sw.js: its id and its files.
const filesIn = worker => JSON.parse(worker.match(/const FILES = (\{.*\});/)[1]);
export function releaseOf(folder) {
    const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
    const id = worker.match(/const RELEASE = '([0-9a-f]+)';/)[1];
    assert.equal(readFileSync(join(folder, 'release.txt'), 'utf8'), id + '\n', 'release.txt says the release');
    // The content names, as make-site gives them (sw.js's NAMED).
    const named = new RegExp(JSON.parse(worker.match(/const NAMED = new RegExp\((".*")\);/)[1]));
    return { folder, id, files: Object.keys(filesIn(worker)), named };
}

// Another release made from a built one, as a rebuild after a change would
// make it: every text file changed, every content-named file under a new
// name (the fonts' bytes kept), a new release id in the page and the worker.
export function newRelease(from, stamp, folder) {
    cpSync(from.folder, folder, { recursive: true });
    const digest = text => createHash('sha256').update(text + stamp).digest('hex');
    const renames = [[from.id, digest(from.id).slice(0, 12)]];
    for (const file of from.files) {
        if (!from.named.test(file)) continue;
        // The digest, before the extension, of the same length.
        const parts = file.split('.');
        parts[parts.length - 2] = digest(file).slice(0, parts[parts.length - 2].length);
        const renamed = parts.join('.');
        renameSync(join(folder, file), join(folder, renamed));
        renames.push([file, renamed]);
    }
    const changed = text => renames.reduce((out, [old, renamed]) => out.replaceAll(old, renamed), text);
    for (const file of from.files.map(file => renames.find(([old]) => old === file)?.[1] ?? file).concat('sw.js')) {
        if (!/(\.html|\.js|\.css|\.webmanifest)$/.test(file)) continue;
        const path = join(folder, file);
        let text = changed(readFileSync(path, 'utf8'));
        if (file.endsWith('.js') || file.endsWith('.css')) text += `\n/* release ${stamp} */\n`;
        writeFileSync(path, text);
    }
    // The worker's list: each file with the SHA-256 of its new bytes.
    const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
    const sha256 = Object.fromEntries(Object.keys(filesIn(worker)).map(file => [file,
        createHash('sha256').update(readFileSync(join(folder, file === './' ? 'index.html' : file))).digest('hex')]));
    writeFileSync(join(folder, 'sw.js'), worker.replace(/const FILES = \{.*\};/, () => `const FILES = ${JSON.stringify(sha256)};`));
    writeFileSync(join(folder, 'release.txt'), changed(readFileSync(join(folder, 'release.txt'), 'utf8')));
    return releaseOf(folder);
}

export async function newPage(context) {
    await context.addInitScript(reportPolicyBreaches);
    const page = await context.newPage();
    page.setDefaultTimeout(20_000);
    return { page, errors: recordErrors(page) };
}

// Runs in the page: which release it shows, the files of the site it took
// (script, style, fonts), whether a worker controls it, and this copy's
// caches with the release each holds whole.
export async function shown() {
    await window.virgulon.ready;
    await document.fonts.ready;
    const folder = new URL('.', location.href).pathname;
    // (no caches, no worker on a page that is not a secure origin)
    const names = !self.caches ? [] : (await caches.keys()).filter(name => name.startsWith(`virgulon ${folder} `));
    const whole = [];
    for (const name of names) if (await (await caches.open(name)).match(new URL('.release-stored', location.href))) whole.push(name);
    return {
        release: document.querySelector('meta[name="virgulon-release"]').content,
        took: performance.getEntriesByType('resource').map(entry => new URL(entry.name))
            .filter(url => url.origin === location.origin && url.pathname.startsWith(folder))
            .map(url => url.pathname.slice(folder.length)),
        controlled: !!navigator.serviceWorker?.controller,
        caches: names,
        whole,
        board: document.getElementById('Edit1') !== null && !document.getElementById('fm').classList.contains('loading'),
    };
}

// Loads the page and checks it is whole: one release, every
// file it took of that release, the form shown. Returns what it showed.
export async function load(page, url, releases) {
    await page.goto(url);
    await page.waitForFunction(() => window.virgulon?.ready, null, { timeout: 30_000 });
    const seen = await page.evaluate(shown);
    const release = releases.find(release => release.id === seen.release);
    assert.ok(release, `the page shows release ${seen.release}`);
    assert.ok(seen.board, 'the form is shown');
    const named = seen.took.filter(file => releases.some(release => release.named.test(file)));
    assert.ok(named.some(file => file.endsWith('.js')) && named.some(file => file.endsWith('.css')), `took ${seen.took}`);
    for (const file of named) assert.ok(release.files.includes(file), `release ${release.id} took ${file}, of another release`);
    return { ...seen, release };
}

// Waits until an async condition in the page holds (page.waitForFunction
// takes a promise for true): asked again every tenth of a second, for a
// minute at most.
export async function waitInPage(page, condition, arg) {
    for (const limit = Date.now() + 60_000; !(await page.evaluate(condition, arg));) {
        if (Date.now() > limit) throw new Error(`never in the page: ${condition}`);
        await new Promise(resolve => setTimeout(resolve, 100));
    }
}

// Waits until the worker of `release` controls the copy at `url`: its cache
// whole, no other worker installing or waiting (web-first, no fixed delay).
export async function waitForWorker(page, release) {
    await waitInPage(page, async id => {
        const registration = await navigator.serviceWorker.getRegistration();
        const name = `virgulon ${new URL('.', location.href).pathname} ${id}`;
        // (caches.open would make the cache when there is none)
        return !!registration?.active && registration.active.state === 'activated' && !registration.installing &&
            !registration.waiting && await caches.has(name) &&
            !!(await (await caches.open(name)).match(new URL('.release-stored', location.href)));
    }, release.id);
}
