// The page under a school's strict Content-Security-Policy: it sets one of
// its own, no looser, and holds nothing that such a policy refuses. (Every
// page test serves the page with the school's policy as a header, and fails
// on any breach of it: see harness.js.)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { schoolPolicies, site } from './server.js';

const page = readFileSync(join(site, 'index.html'), 'utf8');

// A policy as a map: directive -> its sources.
const directives = policy => new Map(policy.split(';').map(part => part.trim().split(/\s+/)).filter(([name]) => name)
    .map(([name, ...sources]) => [name.toLowerCase(), new Set(sources)]));
// What a directive left out means: default-src for a fetch, nothing for
// the others (base-uri, form-action, frame-ancestors).
const fetches = new Set(['script-src', 'style-src', 'img-src', 'font-src', 'connect-src', 'manifest-src', 'worker-src',
    'media-src', 'object-src', 'frame-src', 'child-src']);
const sourcesOf = (policy, name) => policy.get(name) ?? (fetches.has(name) ? policy.get('default-src') : null);
// Every source `mine` allows, `theirs` allows too ('none' allows nothing;
// null, no directive, allows anything).
const noLooser = (mine, theirs) => theirs === null ||
    (mine !== null && [...mine].every(source => source === "'none'" || theirs.has(source)));

test('the page sets a Content-Security-Policy of its own, no looser than any school\'s strict one', () => {
    const meta = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
    assert.ok(meta, 'no policy in the page');
    const own = directives(meta[1].replaceAll('&#x27;', "'").replaceAll('&quot;', '"'));
    for (const policy of schoolPolicies) {
        const school = directives(policy);
        // frame-ancestors is a header's alone: a page's own policy cannot hold it.
        const names = new Set([...school.keys(), ...own.keys(), ...fetches].filter(name => name !== 'frame-ancestors'));
        for (const name of names)
            assert.ok(noLooser(sourcesOf(own, name), sourcesOf(school, name)),
                `${name}: the page allows more than ${JSON.stringify(policy)}`);
    }
});

test('the page holds no script, style or style attribute of its own, nor a handler in an attribute', () => {
    assert.doesNotMatch(page, /<script(?![^>]*\bsrc=)[^>]*>/, 'a script in the page');
    assert.doesNotMatch(page, /<style\b/, 'a <style> in the page');
    assert.doesNotMatch(page, /\sstyle=/, 'a style attribute');
    assert.doesNotMatch(page, /\son[a-z]+=/, 'a handler in an attribute');
});

test('the page, its stylesheet and its scripts name no data: URL', () => {
    const named = [...page.matchAll(/(?:src|href)="([^"]+)"/g)].map(match => match[1]);
    for (const file of ['index.html', ...named.filter(name => /\.(?:css|js)$/.test(name))]) {
        // emscripten's runtime tells a data: URL from a file's name by this prefix; it names none.
        const text = readFileSync(join(site, file), 'utf8').replaceAll('"data:application/octet-stream;base64,"', '');
        assert.doesNotMatch(text, /data:/, file);
    }
});
