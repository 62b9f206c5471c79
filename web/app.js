// The page's script: like the window, it forwards every click to the logic
// and then writes every element from the logic's state. It holds no state of
// its own. The logic is the page's other script, just before this one:
// emscripten's module, which defines its factory, VirgulonLogic. Both are
// deferred and block the page's rendering: they run once the page is read,
// and the browser first draws the form with its state, once, rather than
// the page without them first.

const byId = (id) => document.getElementById(id);
// The logic's script: the one before this one (read while this one runs).
const logicScript = document.currentScript?.previousElementSibling;
const fm = byId('fm');
const dialog = byId('message');
const cells = Array.from({ length: 10 }, (_, i) => byId(`Edit${i + 1}`));
const slots = Array.from({ length: 9 }, (_, k) => byId(`Label${k + 2}`));
const names = Array.from({ length: 7 }, (_, item) => byId(`RadioGroup1Item${item}`));
// The board's places in reading order, as make-site writes them: cell 1,
// slot 1, cell 2 ... slot 9, cell 10.
const board = byId('board');
const boardPlaces = [...board.children];
const ok = byId('ok');
const spoken = byId('annonce');

// The whole design box fits the screen, aspect kept. The page's own area is
// measured, not innerWidth: on a phone, innerWidth follows the zoom, and a
// form once wider than the screen would keep the page zoomed out, cut off.
// The form's size is its design size, read from the stylesheet (computed
// style, which lays nothing out): reading its laid-out size would lay the
// whole form out before it is shown.
const designed = (element, property) => parseFloat(getComputedStyle(element)[property]) || 0;
let design = null;  // once the stylesheet is in
function fit() {
  design ??= { width: designed(fm, 'width'), height: designed(fm, 'height') };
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

// A digit of the board as the pupil sees it ('' for none); the slot k (1..9)
// as a screen reader says it: whether it holds the comma, between which digits.
const digitOf = (state, i) => (state.cells[i - 1]?.visible ? state.cells[i - 1].text.trim() : '');
function slotName(state, k) {
  const [left, right] = [digitOf(state, k), digitOf(state, k + 1)];
  const where = left && right ? ` entre ${left} et ${right}` : right ? ` avant ${right}` : left ? ` après ${left}` : '';
  return `${state.slots[k - 1] === ',' ? 'virgule' : 'pas de virgule'}${where}`;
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
    setLabel(slots[k], slotName(state, k + 1));
  });
  keepRoving();
  byId('Label1').textContent = state.Label1;
  byId('Label11').textContent = state.Label11;
  for (const button of ['Button1', 'Button2', 'Button5', 'Button6', 'Button7']) byId(button).hidden = !state[button];
  byId('RadioButton1').checked = state.RadioButton1;
  byId('RadioButton2').checked = !state.RadioButton1;
  const group = state.RadioGroup1;
  names.forEach((input, item) => {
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

// --- The board's one Tab stop -------------------------------------------------

// One place of the board is in the Tab order (tabindex 0), the others are
// reached with the arrows. It is always a place the pupil can reach: a
// hidden cell passes it on to the nearest place shown, the next one first,
// and the focus goes with it.
let roving = boardPlaces.find((place) => place.tabIndex === 0);
const reachable = () => boardPlaces.filter((place) => !place.hidden);
function setRoving(place) {
  if (place === roving) return;
  roving.tabIndex = -1;
  place.tabIndex = 0;
  roving = place;
}
function keepRoving() {
  if (roving.hidden) {
    const at = boardPlaces.indexOf(roving);
    const shown = reachable();
    const next = shown.find((place) => boardPlaces.indexOf(place) > at) ?? shown.at(-1);
    const focused = document.activeElement === roving;
    setRoving(next);
    if (focused) next.focus();
  }
  // With no digit on view (between questions) the board is no stop, as in
  // the window: Tab goes through the same controls as before a question.
  roving.tabIndex = cells.some((cell) => !cell.hidden) ? 0 : -1;
}
function focusPlace(place) {
  setRoving(place);
  place.focus();
}

// --- What the pupil hears -------------------------------------------------------

// The number as the board shows it, "30,07".
const numberOf = (state) => state.cells.map((_, i) => digitOf(state, i + 1) + (state.slots[i] === ',' && i < 9 ? ',' : '')).join('');
// A short sentence on what an event changed: the prompt when a question
// starts, else what became of the board; '' when nothing changed.
function changeOf(name, before, after) {
  if (name === 'Button1Click' && !after.Button1) return [after.Label1, after.Label11].filter(Boolean).join(' ');
  const said = [];
  if (after.cells.some((cell, i) => cell.visible !== before.cells[i].visible || cell.text !== before.cells[i].text))
    said.push(`Le nombre est maintenant ${numberOf(after) || 'effacé'}.`);
  if (after.slots.join() !== before.slots.join()) {
    const comma = after.slots.indexOf(',') + 1;
    said.push(comma ? `La virgule est maintenant ${slotName(after, comma).replace(/^virgule ?/, '') || 'placée'}.` : 'Il n\'y a plus de virgule.');
  }
  const red = after.cells.findIndex((cell) => cell.red) + 1;
  if (red !== before.cells.findIndex((cell) => cell.red) + 1)
    said.push(red ? `Le chiffre ${digitOf(after, red)} est en rouge.` : 'Plus aucun chiffre en rouge.');
  return said.join(' ');
}
function say(text) {
  if (text) spoken.textContent = text;
}

// --- Events -----------------------------------------------------------------------

// The logic's handler of a gesture on a control, as the window's: a click, or
// the second click of a double-click (`double`), which only a slot tells
// apart (a cell takes none; a button takes it as a click); null where the
// logic has none (the guide's link).
const clickOf = new Map([
  ...[1, 2, 3, 4, 5, 6, 7].map((n) => [byId(`Button${n}`), [`Button${n}Click`]]),
  [byId('RadioButton1'), ['RadioButton1Click']],
  [byId('RadioButton2'), ['RadioButton2Click']],
  ...names.map((input, item) => [input, ['RadioGroup1Click', item]]),
  ...cells.map((cell, i) => [cell, ['Edit1Click', i + 1]]),
  ...slots.map((slot, k) => [slot, ['Label2Click', k + 1]]),
]);
function callOf(control, double) {
  if (!double) return clickOf.get(control) ?? null;
  if (cells.includes(control)) return null;
  return slots.includes(control) ? ['Label2DblClick', slots.indexOf(control) + 1] : clickOf.get(control) ?? null;
}

// One gesture on a control, from the mouse, a finger or a key. Each event is
// handled to its end, messages included, before the next one counts; until
// then the form takes none (the message box's OK takes its own). Returns
// false for a gesture refused, null for a control the logic does not hear from.
let busy = false;
function handle(control, double = false) {
  if (control === ok) {
    answer();
    return true;
  }
  const call = callOf(control, double);
  if (!call) return null;
  if (busy || !logic || control.matches(':disabled')) return false;
  busy = true;
  play(call);
  return true;
}
async function play([name, ...args]) {
  const before = JSON.parse(logic.ccall('State', 'string', [], []));
  const focused = document.activeElement;
  let shown = false;
  try {
    const reply = call(name, ...args);
    for (const message of reply.messages) {
      render(message.state);
      shown = true;
      await showMessage(message.text);
    }
    if (dialog.open) dialog.close();
    render(reply.state);
    refocus(name, focused, shown, reply.state);
    say(changeOf(name, before, reply.state));
    if (reply.state.closing) quit();
  } finally {
    busy = false;
  }
}

// The focus goes where the pupil's next step is: after "Nouvelle question",
// on the board, or on the place names the question asks for; after a
// message, back where it was, or on "Nouvelle question" once the question is
// over; from a control that went out of view, onto the board.
const canFocus = (element) => element instanceof HTMLElement && element !== document.body &&
  element.checkVisibility({ visibilityProperty: true }) && !element.matches(':disabled');
function refocus(name, focused, messaged, state) {
  if (name === 'Button1Click' && !state.Button1) {
    if (state.RadioGroup1.visible) names[Math.max(state.RadioGroup1.itemIndex, 0)].focus();
    else focusPlace(reachable()[0]);
  } else if (messaged && state.Button1) {
    byId('Button1').focus();
  } else if (messaged || (focused !== document.body && fm.contains(focused))) {
    if (!canFocus(focused)) roving.focus();
    else if (document.activeElement !== focused) focused.focus();
  }
}

// Inside the board, Left and Right go from place to place in reading order,
// Home and End to the first and the last; Space or Enter is a click on the
// place, Delete or Backspace on a slot its double-click (the click, then the
// double-click, as the mouse makes them).
board.addEventListener('keydown', (event) => {
  const place = event.target;
  if (!boardPlaces.includes(place) || event.altKey || event.ctrlKey || event.metaKey) return;
  const shown = reachable();
  const at = boardPlaces.indexOf(place);
  const to = {
    ArrowLeft: shown.findLast((other) => boardPlaces.indexOf(other) < at),
    ArrowRight: shown.find((other) => boardPlaces.indexOf(other) > at),
    Home: shown[0],
    End: shown.at(-1),
  };
  if (event.key in to) {
    if (to[event.key]) focusPlace(to[event.key]);
  } else if (event.key === 'Enter' || event.key === ' ') {
    if (!event.repeat) handle(place);
  } else if ((event.key === 'Delete' || event.key === 'Backspace') && slots.includes(place)) {
    if (!event.repeat && handle(place)) handle(place, true);
  } else {
    return;
  }
  event.preventDefault();
});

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
let lastTap = null;     // { control, x, y, time, count }: the finger's last tap
const pressed = new Map();  // pointerId: where and when a finger touched

addEventListener('click', (event) => {
  const control = controlOf(event.target);
  const double = event.detail > 0 && event.detail % 2 === 0 && lastClick?.control === control &&
    lastClick.detail === event.detail - 1;
  lastClick = { control, detail: event.detail };
  // A click on a label's text: the browser clicks its control next.
  if (!control || (control !== event.target && event.target.closest('label'))) return;
  // A radio button the logic does not hear from keeps its state.
  if (handle(control, double) === false) event.preventDefault();
});
// Pressing a place neither focuses nor selects it; a cell has no menu.
board.addEventListener('mousedown', (event) => event.preventDefault());
board.addEventListener('contextmenu', (event) => {
  if (event.target.closest('.cell')) event.preventDefault();
});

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
  // A control of the form's: its handler; the guide's link: the browser follows it.
  if (control && handle(control, lastTap.count % 2 === 0) === null) control.click();
}, true);
// The finger's taps are the page's: the browser's click after them is
// cancelled, and with it its guess at the control meant.
addEventListener('touchend', (event) => event.preventDefault(), { passive: false, capture: true });

// The teacher's choice of questions, from the page's address:
// ?questions=5,7 the kinds drawn, &facteurs=10,100 the factors of kinds 5
// to 7, &niveau=cm1 a class's choice (the teachers' guide says what each
// holds), narrowed by the other two. The parts that make no sense are
// dropped, and a line says so; without a choice the modes draw, as in the window.
// (KINDS, FACTORS and LEVELS: levels.js, before this file in the page's script.)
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

// When the page cannot start, it says why in place of the form, in words a
// teacher can pass on: which file failed. (When this script does not run at
// all, the page says so itself a few seconds later: see #start-failure.)
function startFailed(cause) {
  fm.hidden = true;
  byId('start-cause').textContent = cause;
  byId('start-failure').classList.add('said');
}
const fileOf = (element) => element?.getAttribute('src') ?? element?.getAttribute('href') ?? '?';
// The stylesheet came whole when its last rule is there (make-site writes it).
// WebKit runs the deferred scripts before a stylesheet still on its way has
// come (Chromium and Firefox wait for it): the page waits for it, 4 s at
// most, unless the server has already answered (a stylesheet missing).
const styleLink = document.querySelector('link[rel=stylesheet]');
if (styleLink && !styleLink.sheet && performance.getEntriesByName(styleLink.href).length === 0) {
  await new Promise((resolve) => {
    styleLink.addEventListener('load', resolve, { once: true });
    styleLink.addEventListener('error', resolve, { once: true });
    setTimeout(resolve, 4000);
  });
}
const styled = getComputedStyle(document.documentElement).getPropertyValue('--stylesheet-whole').trim() === '1';
const logicFile = fileOf(logicScript);
if (!styled) {
  startFailed(`La feuille de style de la page, ${fileOf(styleLink)}, ` +
    'n’a pas été chargée en entier\u00a0: elle manque sur le serveur, est incomplète, ou l’en-tête ' +
    'Content-Security-Policy la refuse (il doit permettre style-src \'self\').');
} else if (typeof VirgulonLogic !== 'function') {
  startFailed(`Le programme de la page, ${logicFile}, n’a pas été chargé\u00a0: il manque sur le serveur, ` +
    'est incomplet, ou l’en-tête Content-Security-Policy le refuse.');
} else {
  try {
    logic = await VirgulonLogic();
  } catch (error) {
    startFailed(`La logique du programme (${logicFile}) n’a pas pu démarrer dans ce navigateur\u00a0: ${error}.`);
  }
}
if (logic) {
  const seed = new URLSearchParams(location.search).get('seed');
  const now = new Date();
  // Seeded from the time of day as the window is, unless a seed is asked for.
  window.virgulon.seed(seed !== null && /^\d+$/.test(seed) ? Number(seed)
    : ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds());
  showChoice();
  render(choose(window.virgulon.state()));
  byId('start-failure').hidden = true;
  // Until now the form was out of the layout, so that measuring the page lays
  // out nothing; it is laid out once, as it first shows.
  fit();
  fm.classList.remove('loading');
  readyResolve();
}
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
if (logic && 'serviceWorker' in navigator) addEventListener('load', registerWorker, { once: true });

// A newer release on the server: the page asks for release.txt past every
// cache at each load, a little after it, and compares it with its own. With
// a worker, the worker is asked to check now (it installs the new release
// whole, and the next load is it). Without one (plain http), a page that the
// browser keeps for a year would never change: the page is fetched again
// from the server into the browser's cache, and reloaded, once per release
// in a tab. The new page names its own files (content names): whole.
async function takeNewerRelease() {
  const own = document.querySelector('meta[name="virgulon-release"]').content;
  let served;
  try {
    const response = await fetch('release.txt', { cache: 'no-store' });
    served = response.ok ? (await response.text()).trim() : own;
  } catch {
    return;  // offline
  }
  if (!/^[0-9a-f]{12}$/.test(served) || served === own) return;
  const registration = await navigator.serviceWorker?.getRegistration().catch(() => undefined);
  if (registration?.active) {
    await registration.update().catch(() => {});
    return;
  }
  const asked = `virgulon ${location.pathname} ${served}`;
  try {
    if (sessionStorage.getItem(asked)) return;
    sessionStorage.setItem(asked, 'asked');
  } catch {
    return;  // no way to tell a reload already tried
  }
  const page = new URL(location.href);
  page.hash = '';
  if ((await fetch(page, { cache: 'reload' }).catch(() => null))?.ok) location.reload();
}
addEventListener('load', () => setTimeout(() => whenIdle(takeNewerRelease), 1000), { once: true });
