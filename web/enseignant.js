// The teacher's page: the boxes checked make the link of the page that draws
// only those questions (?niveau=cm1&questions=1,2&facteurs=10, as the page
// reads it), shown, copied, opened, and drawn as a QR code (qr.js, in the same
// script, before this) for the class's tablets to scan from the whiteboard.
const byId = (id) => document.getElementById(id);
const form = byId('choix');
const KINDS = [1, 2, 3, 4, 5, 6, 7];
const FACTORS = [10, 100, 1000];
// The levels as the page holds them (app.js); the guide says where they come from.
const LEVELS = {
  cm1: { kinds: [1, 2, 3, 4, 5, 7], factors: [10] },
  cm2: { kinds: [1, 2, 3, 4, 5, 7], factors: [10, 100, 1000] },
  '6e': { kinds: KINDS, factors: FACTORS },
};
const boxes = (name) => [...form.querySelectorAll(`input[name="${name}"]`)];
const checked = (name) => boxes(name).filter((box) => box.checked).map((box) => Number(box.value));
const level = () => form.querySelector('input[name="niveau"]:checked').value;
const same = (a, b) => a.length === b.length && a.every((value) => b.includes(value));

// The page's own folder: the pupils' page stands beside this one.
const page = new URL('./', location.href).href;

// The link of what is checked, or null with the reason when it would draw nothing.
function link() {
  const kinds = checked('question');
  const factors = checked('facteur');
  if (kinds.length === 0) return { problem: 'Cochez au moins un type de questions.' };
  if (factors.length === 0 && kinds.some((kind) => kind >= 5))
    return { problem: 'Cochez au moins un facteur pour les types 5, 6 et 7.' };
  const base = LEVELS[level()] ?? { kinds: KINDS, factors: FACTORS };
  const parts = [];
  if (level()) parts.push(`niveau=${level()}`);
  if (!same(kinds, base.kinds)) parts.push(`questions=${kinds.join(',')}`);
  if (factors.length > 0 && !same(factors, base.factors)) parts.push(`facteurs=${factors.join(',')}`);
  return { url: page + (parts.length ? `?${parts.join('&')}` : '') };
}

const SVG = 'http://www.w3.org/2000/svg';
// The code as one path of unit squares, a quiet zone of four modules around,
// drawn in the page's own elements (no image, no request).
function drawCode(text) {
  const svg = byId('code');
  svg.replaceChildren();
  if (!text) return;
  const modules = qrModules(text);
  const size = modules.length + 8;
  svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
  svg.setAttribute('shape-rendering', 'crispEdges');
  const background = document.createElementNS(SVG, 'rect');
  background.setAttribute('width', String(size));
  background.setAttribute('height', String(size));
  background.setAttribute('fill', '#fff');
  const path = document.createElementNS(SVG, 'path');
  let d = '';
  modules.forEach((row, y) => row.forEach((dark, x) => {
    if (dark) d += `M${x + 4} ${y + 4}h1v1h-1z`;
  }));
  path.setAttribute('d', d);
  path.setAttribute('fill', '#000');
  svg.append(background, path);
}

function render() {
  const { url, problem } = link();
  byId('lien').textContent = url ?? '';
  byId('probleme').textContent = problem ?? '';
  byId('probleme').hidden = !problem;
  byId('copier').disabled = !url;
  const open = byId('ouvrir');
  if (url) open.setAttribute('href', url);
  else open.removeAttribute('href');
  open.setAttribute('aria-disabled', String(!url));
  byId('copie').textContent = '';
  byId('qr').hidden = !url;
  drawCode(url);
}

form.addEventListener('change', (event) => {
  const box = event.target;
  if (box.name === 'niveau') {
    // A level checks what it holds; the boxes narrow it afterwards.
    const chosen = LEVELS[box.value] ?? { kinds: KINDS, factors: FACTORS };
    for (const kind of boxes('question')) kind.checked = chosen.kinds.includes(Number(kind.value));
    for (const factor of boxes('facteur')) factor.checked = chosen.factors.includes(Number(factor.value));
  } else if (box.checked && LEVELS[level()]) {
    // Beyond the level: the link names the questions themselves.
    const held = LEVELS[level()];
    const list = box.name === 'question' ? held.kinds : held.factors;
    if (!list.includes(Number(box.value))) form.querySelector('input[name="niveau"][value=""]').checked = true;
  }
  render();
});

byId('copier').addEventListener('click', async () => {
  const { url } = link();
  if (!url) return;
  try {
    await navigator.clipboard.writeText(url);
  } catch {
    // Without the clipboard's permission: the link selected, copied the old way.
    const range = document.createRange();
    range.selectNodeContents(byId('lien'));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    document.execCommand('copy');
  }
  byId('copie').textContent = 'Lien copié.';
});

render();
