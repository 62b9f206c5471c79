// The page's one script: like the window, it forwards every click to the
// logic (the WebAssembly module) and then writes every element from the
// logic's state. It holds no state of its own. In the site, make-site puts
// the module's code before it and its WebAssembly, in base64, in wasmBase64,
// all in one file; the page runs it as the parser reaches the end of the
// page, so that the logic and the form are ready together, before the
// browser first draws.
import Module from './virgulon.js';

const byId = (id) => document.getElementById(id);
const fm = byId('fm');
const dialog = byId('message');
const cells = Array.from({ length: 10 }, (_, i) => byId(`Edit${i + 1}`));
const slots = Array.from({ length: 9 }, (_, k) => byId(`Label${k + 2}`));
const places = Array.from({ length: 7 }, (_, item) => byId(`RadioGroup1Item${item}`));

// The whole design box fits the screen, aspect kept. The page's own area is
// measured, not innerWidth: on a phone, innerWidth follows the zoom, and a
// form once wider than the screen would keep the page zoomed out, cut off.
// The form's size is its design size, read from the stylesheet (computed
// style, which lays nothing out): reading its laid-out size would lay the
// whole form out before it is shown.
const designed = (element, property) => parseFloat(getComputedStyle(element)[property]) || 0;
const design = { width: designed(fm, 'width'), height: designed(fm, 'height') };
function fit() {
  const { clientWidth, clientHeight } = document.documentElement;
  const scale = Math.min(clientWidth / design.width, clientHeight / design.height);
  document.documentElement.style.setProperty('--scale', String(scale));
}
addEventListener('resize', () => {
  fit();
  placeMessage();
});

let logic = null;
let readyResolve;
// Test hooks, harmless in production: state() and seed(n) once ready.
window.virgulon = {
  ready: new Promise((resolve) => { readyResolve = resolve; }),
  state: () => JSON.parse(logic.ccall('State', 'string', [], [])),
  seed: (n) => logic.ccall('SeedRandom', null, ['number'], [n >>> 0]),
};

function call(name, ...args) {
  return JSON.parse(logic.ccall(name, 'string', args.map(() => 'number'), args));
}

function setLabel(element, name) {
  if (name) element.setAttribute('aria-label', name);
  else element.removeAttribute('aria-label');
}

function render(state) {
  state.cells.forEach((cell, i) => {
    const element = cells[i];
    element.textContent = cell.text;
    element.hidden = !cell.visible;
    element.classList.toggle('red', cell.red);
    // A screen reader says the digit; the text alone (" 7") reads badly.
    setLabel(element, cell.text.length === 2 ? `chiffre ${cell.text[1]}` : '');
    if (cell.red) element.setAttribute('aria-describedby', 'rouge');
    else element.removeAttribute('aria-describedby');
  });
  state.slots.forEach((text, k) => {
    slots[k].textContent = text;
    setLabel(slots[k], text === ',' ? 'virgule' : 'séparateur vide');
  });
  byId('Label1').textContent = state.Label1;
  byId('Label11').textContent = state.Label11;
  for (const button of ['Button1', 'Button2', 'Button5', 'Button6', 'Button7']) byId(button).hidden = !state[button];
  byId('RadioButton1').checked = state.RadioButton1;
  byId('RadioButton2').checked = !state.RadioButton1;
  const group = state.RadioGroup1;
  places.forEach((input, item) => {
    input.checked = item === group.itemIndex;
    input.nextSibling.data = group.items[item];
  });
  byId('RadioGroup1').disabled = !group.enabled;
  byId('RadioGroup1').hidden = !group.visible;
  byId('aide').textContent = state.aide;
  byId('help').hidden = !state.help;
}

// An element's box on the screen, in the page's pixels; none for an element
// out of the layout (hidden by display).
function screenBox(element) {
  if (element.getClientRects().length === 0) return null;
  const { left, top, width, height } = element.getBoundingClientRect();
  return { x: left, y: top, width, height };
}
const meets = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// The help panel's box, shown or not: while it is closed, where it would
// stand (laid out for the measure, never drawn).
function panelBox() {
  const panel = byId('help');
  if (!panel.hidden) return screenBox(panel);
  panel.style.visibility = 'hidden';
  panel.hidden = false;
  const box = screenBox(panel);
  panel.hidden = true;
  panel.style.visibility = '';
  return box;
}

// The box goes where the window puts its own, so that it hides nothing of the
// board it judges: over the help panel, below the cells, as far as the form
// and the screen let it; where they have no room there, above the board (the
// cells, the slots and the operation line); where there is room in neither
// place, over the panel all the same. Measured on the screen, as the form is
// laid out: the window's design scaled, or the touch layout (style.css).
function placeMessage() {
  if (!dialog.open) return;
  const form = fm.getBoundingClientRect();
  const { clientWidth, clientHeight } = document.documentElement;
  const area = {
    left: Math.max(form.left, 0), top: Math.max(form.top, 0),
    right: Math.min(form.right, clientWidth), bottom: Math.min(form.bottom, clientHeight),
  };
  const size = { width: dialog.offsetWidth, height: dialog.offsetHeight };
  const inArea = (x, y) => ({
    x: Math.max(area.left, Math.min(x, area.right - size.width)),
    y: Math.max(area.top, Math.min(y, area.bottom - size.height)),
    ...size,
  });
  const board = [...cells, ...slots, byId('Label11')].map(screenBox).filter(Boolean).reduce((a, b) => {
    const x = Math.min(a.x, b.x);
    const y = Math.min(a.y, b.y);
    return { x, y, width: Math.max(a.x + a.width, b.x + b.width) - x, height: Math.max(a.y + a.height, b.y + b.height) - y };
  });
  const panel = panelBox();
  const below = inArea(panel.x, panel.y);
  const above = inArea(panel.x, board.y - size.height);
  const place = !meets(below, board) || meets(above, board) ? below : above;
  dialog.style.left = `${place.x}px`;
  dialog.style.top = `${place.y}px`;
}

// The logic's message box: the pupil sees the board being judged, then OK.
// Several messages of one event follow each other in the one open box, so
// that nothing can be clicked between them, as in the window.
let answered = null;
function showMessage(text) {
  byId('line').textContent = text;
  if (!dialog.open) dialog.showModal();
  placeMessage();
  return new Promise((resolve) => { answered = resolve; });
}
function answer() {
  const resolve = answered;
  answered = null;
  resolve?.();
}
byId('ok').addEventListener('click', answer);  // a click, Enter or Space
dialog.addEventListener('cancel', (event) => {  // Escape
  event.preventDefault();
  answer();
});
dialog.addEventListener('close', answer);  // closed by the browser itself
// As in the window's message box, a click beside OK leaves the focus on OK,
// so that Enter still closes the box.
dialog.addEventListener('mousedown', (event) => {
  if (event.target !== byId('ok')) event.preventDefault();
});

// An installed app's window closes; a page in a browser tab goes back to its start.
function quit() {
  if (matchMedia('(display-mode: standalone), (display-mode: minimal-ui)').matches) window.close();
  render(choose(JSON.parse(logic.ccall('ResetGame', 'string', [], []))));
}

// Each event is handled to its end, messages included, before the next one
// counts; until then the board takes none.
let busy = false;
function handle(name, ...args) {
  if (busy || !logic) return false;
  busy = true;
  play(name, args);
  return true;
}
async function play(name, args) {
  try {
    const reply = call(name, ...args);
    for (const message of reply.messages) {
      render(message.state);
      await showMessage(message.text);
    }
    if (dialog.open) dialog.close();
    render(reply.state);
    if (reply.state.closing) quit();
  } finally {
    busy = false;
  }
}

for (const n of [1, 2, 3, 4, 5, 6, 7]) byId(`Button${n}`).addEventListener('click', () => handle(`Button${n}Click`));
// A radio button the logic does not hear from keeps its state.
const radio = (input, name, ...args) => input.addEventListener('click', (event) => {
  if (!handle(name, ...args)) event.preventDefault();
});
radio(byId('RadioButton1'), 'RadioButton1Click');
radio(byId('RadioButton2'), 'RadioButton2Click');
places.forEach((input, item) => radio(input, 'RadioGroup1Click', item));

// What a gesture is, the page decides itself from pointer events, so that it
// means the same in every browser. With the mouse, a click is the browser's
// own: the button released over the control it was pressed on (or Enter or
// Space on a button, detail 0). The second click of a double-click (detail 2)
// is the double-click, as in the window, only when the click before it was on
// the same control: then only the slots answer it.
//
// A finger makes taps, the page's own: a tap counts on the control under the
// finger's point as it touched (the browser would move its events and its
// click onto a control nearby), and the browser's click after it is cancelled. Two taps on
// the same control, within half a second and a few pixels, are a double tap:
// the first is its click, the second its double-click.
const doubleTap = { time: 500, distance: 12 };
const controlOf = (element) => {
  if (!(element instanceof Element)) return null;
  const found = element.closest('.cell, [role=button], button, label, input, a[href]');
  if (!found) return null;
  return found.tagName === 'LABEL' ? found.control : found;
};
let lastClick = null;   // { control, detail }: the last click anywhere
let doubleClick = false; // the click being handled is a double-click's second
let lastTap = null;     // { control, x, y, time, count }: the finger's last tap
const pressed = new Map();  // pointerId: where and when a finger touched

function activate(control, double) {
  const cell = cells.indexOf(control);
  const slot = slots.indexOf(control);
  if (cell >= 0) {
    if (!double) handle('Edit1Click', cell + 1);
  } else if (slot >= 0) {
    handle(double ? 'Label2DblClick' : 'Label2Click', slot + 1);
  } else if (!control.disabled) {
    control.click();  // a button or a radio button: its own click handler
  }
}

addEventListener('click', (event) => {
  const control = controlOf(event.target);
  doubleClick = event.detail > 0 && event.detail % 2 === 0 && lastClick?.control === control &&
    lastClick.detail === event.detail - 1;
  lastClick = { control, detail: event.detail };
}, true);
cells.forEach((cell) => cell.addEventListener('contextmenu', (event) => event.preventDefault()));
for (const control of [...cells, ...slots]) {
  control.addEventListener('mousedown', (event) => event.preventDefault());  // no focus, no selection
  control.addEventListener('click', () => activate(control, doubleClick));
}
slots.forEach((slot) => slot.setAttribute('role', 'button'));  // a slot takes clicks, as a label of the window does

addEventListener('pointerdown', (event) => {
  if (event.pointerType !== 'touch') return;  // a mouse or a pen clicks
  // The element at the finger's very point: a browser may aim the event
  // itself at a control nearby.
  const at = document.elementFromPoint(event.clientX, event.clientY);
  pressed.set(event.pointerId, { control: controlOf(at), x: event.clientX, y: event.clientY, time: event.timeStamp });
}, true);
addEventListener('pointercancel', (event) => pressed.delete(event.pointerId), true);
addEventListener('pointerup', (event) => {
  const touch = pressed.get(event.pointerId);
  pressed.delete(event.pointerId);
  // A finger that slid away made no tap.
  if (!touch || Math.hypot(event.clientX - touch.x, event.clientY - touch.y) > doubleTap.distance) return;
  const { control } = touch;
  const again = lastTap && lastTap.control === control && touch.time - lastTap.time <= doubleTap.time &&
    Math.hypot(touch.x - lastTap.x, touch.y - lastTap.y) <= doubleTap.distance;
  lastTap = { ...touch, count: again ? lastTap.count + 1 : 1 };
  if (control) activate(control, lastTap.count % 2 === 0);
}, true);
// The finger's taps are the page's: the browser's click after them is
// cancelled, and with it its guess at the control meant (the guide's link
// too is followed by its tap's own click).
addEventListener('touchend', (event) => event.preventDefault(), { passive: false, capture: true });

// The teacher's choice of questions, from the page's address:
// ?questions=5,7 the kinds drawn, &facteurs=10,100 the factors of kinds 5
// to 7, &niveau=cm1 a class's choice (the teachers' guide says what each
// holds), narrowed by the other two. The parts that make no sense are
// dropped, and a line says so; without a choice the modes draw, as in the window.
const KINDS = [1, 2, 3, 4, 5, 6, 7];
const FACTORS = [10, 100, 1000];
const LEVELS = {
  cm1: { name: 'CM1', kinds: [1, 2, 3, 4, 5, 7], factors: [10] },
  cm2: { name: 'CM2', kinds: [1, 2, 3, 4, 5, 7], factors: [10, 100, 1000] },
  '6e': { name: '6e', kinds: KINDS, factors: FACTORS },
};
function readChoice(search) {
  const query = new URLSearchParams(search);
  let misunderstood = false;
  // A list of numbers among `allowed`: the ones understood, or null when it is not there.
  const list = (name, allowed) => {
    if (!query.has(name)) return null;
    const items = query.getAll(name).join(',').split(',').map((item) => item.trim()).filter(Boolean);
    const understood = items.filter((item) => /^\d+$/.test(item) && allowed.includes(Number(item))).map(Number);
    if (items.length === 0 || understood.length < items.length) misunderstood = true;
    return understood.length > 0 ? understood : null;
  };
  let level = null;
  if (query.has('niveau')) {
    level = LEVELS[query.get('niveau').trim().toLowerCase()] ?? null;
    if (!level) misunderstood = true;
  }
  // Narrowed within what is there; a list that leaves nothing is dropped.
  const narrow = (base, asked) => {
    if (!asked) return base;
    const left = base.filter((value) => asked.includes(value));
    if (left.length === 0) misunderstood = true;
    return left.length > 0 ? left : base;
  };
  const askedKinds = list('questions', KINDS);
  const askedFactors = list('facteurs', FACTORS);
  const chosen = level !== null || askedKinds !== null || askedFactors !== null;
  return {
    chosen,
    level: level?.name ?? null,
    kinds: chosen ? narrow(level?.kinds ?? KINDS, askedKinds) : null,
    factors: chosen ? narrow(level?.factors ?? FACTORS, askedFactors) : null,
    misunderstood,
  };
}
// The choice in words a pupil reads.
function describeChoice({ level, kinds, factors }) {
  const or = (words) => (words.length > 1 ? `${words.slice(0, -1).join(', ')} ou ${words.at(-1)}` : words[0]);
  const whole = or(factors.map(String));
  const tenths = or(factors.map((factor) => `0,${'0'.repeat(String(factor).length - 2)}1`));
  const has = (kind) => kinds.includes(kind);
  const parts = [];
  if (has(1)) parts.push('placer la virgule');
  if (has(2)) parts.push("nommer le rang d'un chiffre");
  if (has(3)) parts.push("montrer le chiffre d'un rang");
  if (has(4)) parts.push('ôter les zéros inutiles');
  if (has(5) && has(7)) parts.push(`multiplier et diviser par ${whole}`);
  else if (has(5)) parts.push(`multiplier par ${whole}`);
  else if (has(7)) parts.push(`diviser par ${whole}`);
  if (has(6)) parts.push(`multiplier par ${tenths}`);
  const what = kinds.length === KINDS.length && factors.length === FACTORS.length ? 'toutes les questions' : parts.join(', ');
  return `Questions choisies par l'enseignant${level ? ` (${level})` : ''}\u00a0: ${what}`;
}
const choice = readChoice(location.search);
const mask = (values, all) => values.reduce((bits, value) => bits | (1 << all.indexOf(value)), 0);
// The logic draws what the choice allows; a start (or "Quitter") without one is the window's.
function choose(state) {
  if (!choice.chosen) return state;
  return JSON.parse(logic.ccall('ChooseQuestions', 'string', ['number', 'number'],
    [mask(choice.kinds, KINDS), mask(choice.factors, FACTORS)]));
}
function showChoice() {
  if (choice.chosen) {
    byId('choisi').textContent = describeChoice(choice);
    byId('choisi').hidden = false;
    for (const mode of fm.querySelectorAll('.radio')) mode.hidden = true;
  }
  if (choice.misunderstood) {
    byId('incompris').textContent = "Une partie du lien n'a pas été comprise\u00a0: elle est laissée de côté.";
    byId('incompris').hidden = false;
  }
}

const wasmBinary = Uint8Array.fromBase64?.(wasmBase64) ?? Uint8Array.from(atob(wasmBase64), (c) => c.charCodeAt(0));
logic = await Module({ wasmBinary });
const seed = new URLSearchParams(location.search).get('seed');
const now = new Date();
// Seeded from the time of day as the window is, unless a seed is asked for.
window.virgulon.seed(seed !== null && /^\d+$/.test(seed) ? Number(seed)
  : ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds());
showChoice();
render(choose(window.virgulon.state()));
// Until now the form was out of the layout, so that measuring the page lays
// out nothing; it is laid out once, as it first shows.
fit();
fm.classList.remove('loading');
readyResolve();
// The slots' bold comma: its file is on its way (preloaded); the face is
// ready before the first question's board rather than after it.
document.fonts.load(`bold 37px "Comic Neue"`, ',').catch(() => {});

// The offline cache fills a little after the page has loaded, when it is
// idle: the service worker fetches every file again, which is not for the
// pupil's first moments. Offline use is a bonus where it is refused.
const whenIdle = (task) => ('requestIdleCallback' in window ? requestIdleCallback(task, { timeout: 2000 }) : setTimeout(task, 0));
// The browser asks the server for sw.js itself, never its HTTP cache, at
// each check for a new release ('none'), whatever the server's caching headers.
const registerWorker = () => setTimeout(() => whenIdle(() =>
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {})), 2000);
if ('serviceWorker' in navigator) addEventListener('load', registerWorker, { once: true });
