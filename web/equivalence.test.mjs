// The page plays the very logic of the window: a seeded session of pupil
// events played on the WebAssembly module under node and on the native
// logic (the same web/Page.cpp, driven by page_driver) gives the same reply,
// messages and state, after every event.
//
//   VIRGULON_PAGE_MODULE=build-web/page/virgulon.cjs VIRGULON_PAGE_DRIVER=build/web/page_driver \
//     node --test web/equivalence.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

import { Kind, kinds, messages } from './tests/harness.js';

const root = new URL('..', import.meta.url).pathname;
// The logic's module that the page runs, as it is (in node, require() returns its factory).
const pageModule = resolve(root, process.env.VIRGULON_PAGE_MODULE ?? 'build-web/page/virgulon.cjs');
const driver = resolve(root, process.env.VIRGULON_PAGE_DRIVER ?? 'build/web/page_driver');
const EVENTS = 12000;

// A small seeded generator (mulberry32): the session is the same on every run.
function generator(seed) {
  let a = seed >>> 0;
  return (k) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % k);
  };
}

// What the page offers the pupil in this state, as calls of the module; a
// double-click on a slot is its click then its double-click, and "Quitter"
// in a browser tab goes back to the start.
function offered(state) {
  const offers = [['RadioButton1Click'], ['RadioButton2Click'], ['Button4Click']];
  for (const n of [1, 2, 5, 6, 7]) if (state[`Button${n}`]) offers.push([`Button${n}Click`]);
  // The board is where a pupil spends most clicks: each cell and slot twice.
  state.cells.forEach((cell, i) => { if (cell.visible) offers.push(['Edit1Click', i + 1], ['Edit1Click', i + 1]); });
  for (let k = 1; k <= 9; ++k) offers.push(['Label2Click', k], ['Label2Click', k], ['Label2Click', k, 'double']);
  if (state.RadioGroup1.visible && state.RadioGroup1.enabled) {
    for (let item = 0; item < 7; ++item) offers.push(['RadioGroup1Click', item]);
  }
  return offers;
}

function playOnModule(module, seed) {
  const lines = [];
  const replies = [];
  const play = (name, argument) => {
    const args = argument === undefined ? [] : [argument];
    lines.push(argument === undefined ? name : `${name} ${argument}`);
    const reply = name === 'SeedRandom'
      ? (module.ccall(name, null, ['number'], args), module.ccall('State', 'string', [], []))
      : module.ccall(name, 'string', args.map(() => 'number'), args);
    replies.push(reply);
    return JSON.parse(reply);
  };
  const random = generator(seed);
  const seen = { kinds: new Set(), messages: new Set() };
  let state = play('SeedRandom', seed);
  play('ResetGame');
  while (lines.length < EVENTS) {
    const offers = offered(state);
    // "Quitter" now and then, as rarely as a pupil would.
    const [name, argument, double] = random(200) === 0 ? ['Button3Click'] : offers[random(offers.length)];
    let reply = play(name, argument);
    if (double) reply = play('Label2DblClick', argument);
    if (reply.state.closing) reply = { state: play('ResetGame'), messages: [] };
    for (const message of reply.messages) seen.messages.add(message.text);
    state = reply.state;
    seen.kinds.add(state.kind);
  }
  return { lines, replies, seen };
}

test('the WebAssembly module and the native logic give the same reply after every event of a seeded session', async () => {
  assert.ok(existsSync(pageModule), `no ${pageModule}: build the page first (tools/web --build-only)`);
  const module = await createRequire(import.meta.url)(pageModule)();
  const { lines, replies, seen } = playOnModule(module, 20261215);

  // The session is worth comparing: every kind, every message.
  assert.deepEqual([...seen.kinds].sort(), [Kind.None, ...kinds]);
  for (const message of [messages.Bravo, messages.AnswerShown, messages.SecondChance]) {
    assert.ok(seen.messages.has(message), message);
  }

  const native = spawnSync(driver, { input: lines.join('\n') + '\n', maxBuffer: 1 << 30, encoding: 'utf8' });
  assert.equal(native.status, 0, native.stderr);
  const nativeReplies = native.stdout.split('\n').slice(0, -1);
  assert.equal(nativeReplies.length, replies.length);
  for (let i = 0; i < replies.length; ++i) {
    if (nativeReplies[i] !== replies[i]) {
      assert.equal(nativeReplies[i], replies[i], `event ${i}: ${lines[i]} (after ${lines.slice(Math.max(0, i - 5), i).join(', ')})`);
    }
  }
});
