// The page under a school's strict Content-Security-Policy: it sets one of
// its own, no looser, and holds nothing that such a policy refuses. (Every
// page test serves the page with the school's policy as a header, and fails
// on any breach of it: see harness.js.)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { schoolPolicy, site } from './server.js';

const page = readFileSync(join(site, 'index.html'), 'utf8');

// A policy as a map: directive -> its sources.
const directives = policy => new Map(policy.split(';').map(part => part.trim().split(/\s+/)).filter(([name]) => name)
    .map(([name, ...sources]) => [name.toLowerCase(), new Set(sources)]));

test('the page sets a Content-Security-Policy of its own, no looser than a school\'s strict one', () => {
    const meta = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
    assert.ok(meta, 'no policy in the page');
    const own = directives(meta[1].replaceAll('&#x27;', "'").replaceAll('&quot;', '"'));
    const school = directives(schoolPolicy);
    for (const [name, sources] of school) {
        // A directive the page leaves out falls back to its default-src.
        const mine = own.get(name) ?? own.get('default-src');
        assert.ok(mine, `${name}: none in the page's policy`);
        for (const source of mine) assert.ok(sources.has(source), `${name}: the page allows ${source}, the school does not`);
    }
    for (const [name, sources] of own) {
        const theirs = school.get(name) ?? school.get('default-src');
        for (const source of sources) assert.ok(theirs.has(source), `${name}: the page allows ${source}, the school does not`);
    }
});

test('the page holds no script, style or style attribute of its own, nor a handler in an attribute', () => {
    assert.doesNotMatch(page, /<script(?![^>]*\bsrc=)[^>]*>/, 'a script in the page');
    assert.doesNotMatch(page, /<style\b/, 'a <style> in the page');
    assert.doesNotMatch(page, /\sstyle=/, 'a style attribute');
    assert.doesNotMatch(page, /\son[a-z]+=/, 'a handler in an attribute');
});
