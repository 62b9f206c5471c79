// The page's budget, measured in one engine (VIRGULON_ENGINE: Debian's
// Chromium, headless, unless told; tools/bench --web runs it in each of the
// three):
//  1. the bytes that a first visit transfers, per file: HTML, CSS, JavaScript
//     gzip-compressed as the server sends them, fonts as woff2;
//  2. the time from navigation to the first question's board on screen after
//     a click on "Nouvelle question", against a blank page that loads the same
//     fonts, the two in turn (A B A B) in one browser, each round in a fresh
//     context (nothing cached) once the browser is idle; the median of the
//     per-round ratios;
//  3. in Chromium, Lighthouse's mobile audit of the page (a phone's screen and touch,
//     a slow network and CPU simulated), as the server sends it: the scores
//     of performance and accessibility, and every audit that fails. Lighthouse
//     comes from bench/web/package.json (tools/bench installs it there).
//
//   node bench/web/web-bench.mjs [--rounds N] [--warmup N]
import { execFile } from 'node:child_process';
import { copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { chromiumArgs, engine, launchBrowser } from '../../web/tests/harness.js';
import { openWebKitProfile } from '../../web/tests/engines.js';
import { site, startServer } from '../../web/tests/server.js';

const budgetBytes = 64 * 1024;
const budgetRatio = 1.5;
const options = { rounds: 21, warmup: 2 };
for (let i = 2; i < process.argv.length; i += 2) {
    const name = process.argv[i].replace(/^--/, '');
    if (!(name in options) || !/^\d+$/.test(process.argv[i + 1] ?? '')) {
        console.error('usage: tools/bench --web [--rounds N] [--warmup N]');
        process.exit(2);
    }
    options[name] = Number(process.argv[i + 1]);
}

// The blank page: nothing but the page's own @font-face rules and a line in
// each face, in a folder of its own with the same font files; under the same
// policy as the page (served with it, and set in the page), so its style is
// a file of its own as the page's is.
function blankSite() {
    const folder = mkdtempSync(join(tmpdir(), 'virgulon-blank-'));
    mkdirSync(join(folder, 'fonts'));
    for (const font of readdirSync(join(site, 'fonts'))) copyFileSync(join(site, 'fonts', font), join(folder, 'fonts', font));
    const page = readFileSync(join(site, 'index.html'), 'utf8');
    const style = page.match(/<link rel="stylesheet" href="([^"]+)">/)?.[1];
    const faces = (style && readFileSync(join(site, style), 'utf8').match(/@font-face\s*{[^}]*}/g)) ?? [];
    if (faces.length === 0) throw new Error(`no @font-face in the stylesheet of ${site}/index.html`);
    const policy = page.match(/<meta http-equiv="Content-Security-Policy"[^>]*>/)?.[0] ?? '';
    writeFileSync(join(folder, 'blank.css'), `${faces.join('\n')}
body { font: 16px "Comic Neue"; }
.bold { font-weight: bold; }
`);
    writeFileSync(join(folder, timer), `(${timeBoard})();\n`);
    writeFileSync(join(folder, 'index.html'), `<!doctype html>
<html lang="fr"><head><script src="${timer}"></script><meta charset="utf-8">${policy}<title>Virgulon</title>
<link rel="stylesheet" href="blank.css"></head>
<body><p>Nouvelle question</p><p class="bold">,</p></body></html>
`);
    return folder;
}

// The page's site again, with one script of the bench's own in its head,
// before the page's scripts: timeBoard (below), the same in the blank page.
// A script in the page, not one the driver adds: WebKit's driver runs none
// before the page's own.
const timer = 'bench-timer.js';
const withTimer = html => html.replace(/<head>\n?/, match => `${match}<script src="${timer}"></script>\n`);
function timedSite() {
    const folder = mkdtempSync(join(tmpdir(), 'virgulon-timed-'));
    cpSync(site, folder, { recursive: true });
    writeFileSync(join(folder, timer), `(${timeBoard})();\n`);
    writeFileSync(join(folder, 'index.html'), withTimer(readFileSync(join(site, 'index.html'), 'utf8')));
    return folder;
}

// Runs in the page before its own scripts: once the page says it is ready,
// clicks "Nouvelle question" and records when the board, its fonts loaded,
// reaches the screen (the frame after it is drawn). The blank page records
// when its fonts are in and drawn.
function timeBoard() {
    const frame = () => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0)));
    window.benchDone = new Promise(resolve => {
        // A frame lays the page out, which starts the fonts it needs; once
        // they are in, the next frame draws with them.
        const finish = async () => {
            await frame();
            await document.fonts.ready;
            await frame();
            resolve(performance.now());
        };
        let page;
        Object.defineProperty(window, 'virgulon', {
            configurable: true,
            get: () => page,
            set: value => {
                page = value;
                value.ready.then(() => {
                    document.getElementById('Button1').click();
                    // The page handles the click after the ones before it.
                    setTimeout(finish, 0);
                });
            },
        });
        addEventListener('load', () => {
            if (!document.getElementById('fm')) finish();  // the blank page
        });
    });
}

// CPU time (ms) that the browser's processes have used so far (Linux /proc;
// their times are in clock ticks, USER_HZ, 100 a second).
const ticksPerSecond = 100;
const browserProcess = { chromium: /chromium/, firefox: /firefox/, webkit: /MiniBrowser|WebKit/ }[engine];
function browserCpu() {
    let ms = 0;
    for (const pid of readdirSync('/proc')) {
        if (!/^\d+$/.test(pid)) continue;
        try {
            if (!browserProcess.test(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))) continue;
            const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
            ms += (Number(fields[11]) + Number(fields[12])) * 1000 / ticksPerSecond;
        } catch {
            // the process has just ended
        }
    }
    return ms;
}

// A fresh context opens a new browser window, and for about a second after
// it Chromium starts that window's own interface (its address bar's pop-up, a
// page of its own in a renderer of its own) on every core. The visit waits
// for the browser to be idle (under a fifth of a core for two tenths of a
// second; five seconds at most), so that it times the page and not that.
async function settle() {
    const deadline = Date.now() + 5000;
    let quiet = 0;
    let before = browserCpu();
    while (quiet < 2 && Date.now() < deadline) {
        await new Promise(resolve => setTimeout(resolve, 100));
        const now = browserCpu();
        quiet = now - before < 20 ? quiet + 1 : 0;
        before = now;
    }
}

async function timedVisit(browser, url, board) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await settle();
    await page.goto(url);
    const time = await page.evaluate(() => window.benchDone);
    if (board) {
        const cells = await page.evaluate(() => [...document.querySelectorAll('[id^=Edit]')].filter(cell => cell.checkVisibility()).length);
        if (cells === 0) throw new Error('no board on screen after "Nouvelle question"');
    }
    await context.close();
    return time;
}

async function firstVisitBytes(browser, server) {
    if (engine === 'webkit') return firstVisitBytesOfPupilsWebKit(server);
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.evaluate(() => window.virgulon.ready);
    await page.evaluate(() => navigator.serviceWorker.ready);  // every file in the offline cache
    await page.getByRole('button', { name: 'Nouvelle question' }).click();
    await page.evaluate(() => document.fonts.ready);
    await context.close();
    return server.requests;
}

// WebKit's driven sessions are private, with no HTTP cache; the first visit
// is counted in WebKit as a pupil starts it (a profile on disk), until the
// service worker has filled the offline cache: the server has answered for
// sw.js, then nothing more for two seconds (the worker's install fetches the
// files the page did not load).
async function firstVisitBytesOfPupilsWebKit(server) {
    const browser = await openWebKitProfile(`${server.url}?seed=1`);
    try {
        const deadline = Date.now() + 60_000;
        let count = -1;
        while (!(server.requests.some(({ path }) => path === '/sw.js') && server.requests.length === count)) {
            if (Date.now() > deadline) throw new Error('webkit: no service worker installed within a minute');
            count = server.requests.length;
            await new Promise(resolve => setTimeout(resolve, 2000));
        }
    } finally {
        await browser.stop();
    }
    return server.requests;
}

// Lighthouse's own command, run on Debian's Chromium, headless, with the
// default mobile settings; its report (JSON) is read back.
const lighthouseCli = fileURLToPath(new URL('node_modules/lighthouse/cli/index.js', import.meta.url));
async function lighthouse(url) {
    const folder = mkdtempSync(join(tmpdir(), 'virgulon-lighthouse-'));
    try {
        const report = join(folder, 'report.json');
        await promisify(execFile)(process.execPath, [lighthouseCli, url,
            '--chrome-path=/usr/bin/chromium', `--chrome-flags=--headless=new ${chromiumArgs.join(' ')}`,
            '--only-categories=performance,accessibility', '--output=json', `--output-path=${report}`, '--quiet'],
        { env: { ...process.env, TMPDIR: folder }, maxBuffer: 64 << 20 });
        return JSON.parse(readFileSync(report, 'utf8'));
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const range = (values, digits = 1) => `${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)}`;

const server = await startServer();
const timedFolder = timedSite();
const timed = await startServer(timedFolder);
const blankFolder = blankSite();
const blank = await startServer(blankFolder);
const browser = await launchBrowser();
const load = loadavg().map(value => value.toFixed(2)).join(' ');
try {
    // 1. Bytes.
    const requests = await firstVisitBytes(browser, server);
    const files = new Map();
    for (const { path, status, bytes } of requests) {
        const entry = files.get(path) ?? { bytes: 0, statuses: [] };
        entry.bytes += bytes;
        entry.statuses.push(status);
        files.set(path, entry);
    }
    console.log(`${engine}: first visit (fresh browser profile${engine === 'webkit' ? ' on disk, MiniBrowser undriven' : ''}): every response body the server sent,`);
    console.log('gzip-compressed as sent (woff2 and PNG as they are); HTTP headers not counted.');
    console.log('');
    console.log('| file | on disk (bytes) | sent (bytes) | requests |');
    console.log('| --- | ---: | ---: | --- |');
    let total = 0;
    for (const [path, { bytes, statuses }] of [...files].sort((a, b) => b[1].bytes - a[1].bytes)) {
        const onDisk = statSync(join(site, path.slice(1))).size;
        console.log(`| ${path} | ${onDisk} | ${bytes} | ${statuses.join(', ')} |`);
        total += bytes;
    }
    console.log(`| total | | ${total} (${(total / 1024).toFixed(1)} KB) | ${requests.length} |`);
    console.log(`Budget ${budgetBytes} bytes (64 KB): ${total <= budgetBytes ? 'within' : 'OVER'} (${(100 * total / budgetBytes).toFixed(0)} %).`);
    console.log('');

    // 2. Time to the first question's board, against the blank page with the fonts.
    const virgulon = [];
    const floor = [];
    for (let round = 0; round < options.warmup + options.rounds; ++round) {
        // Seed 1 draws a place-name question: the board, its comma (the bold
        // face) and the seven names on view.
        const a = await timedVisit(browser, `${timed.url}?seed=1`, true);
        const b = await timedVisit(browser, blank.url, false);
        if (round >= options.warmup) {
            virgulon.push(a);
            floor.push(b);
        }
    }
    const ratios = virgulon.map((time, round) => time / floor[round]);
    console.log(`Navigation to the first question's board on screen, ${options.rounds} rounds A B A B (after ${options.warmup} warm-up),`);
    console.log('each in a fresh context: median (min–max), ms.');
    console.log('');
    console.log('| page | to the board on screen (ms) |');
    console.log('| --- | --- |');
    console.log(`| Virgulon, "Nouvelle question" clicked when ready | ${median(virgulon).toFixed(1)} (${range(virgulon)}) |`);
    console.log(`| blank page with the same fonts | ${median(floor).toFixed(1)} (${range(floor)}) |`);
    const ratio = median(ratios);
    console.log(`| Virgulon / blank, per round | ${ratio.toFixed(2)} (${range(ratios, 2)}) |`);
    console.log(`Budget ${budgetRatio}: ${ratio <= budgetRatio ? 'within' : 'OVER'}.`);
    console.log('');
    // 3. Lighthouse, mobile: Chromium's.
    if (engine === 'chromium') {
        const report = await lighthouse(`${server.url}?seed=1`);
        console.log(`Lighthouse ${report.lighthouseVersion}, mobile (${report.configSettings.screenEmulation.width} x ` +
            `${report.configSettings.screenEmulation.height}, touch, simulated slow 4G and 4x slower CPU):`);
        console.log('');
        console.log('| category | score | audits that fail |');
        console.log('| --- | ---: | --- |');
        for (const category of Object.values(report.categories)) {
            const failing = category.auditRefs.map(ref => report.audits[ref.id])
                .filter(audit => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode === 'binary')
                .map(audit => audit.id);
            console.log(`| ${category.title} | ${category.score.toFixed(2)} | ${failing.join(', ') || 'none'} |`);
        }
        const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index'];
        console.log(metrics.map(id => `${report.audits[id].title} ${report.audits[id].displayValue}`).join('; ') + '.');
        console.log('');
    }
    console.log(`Machine: ${cpus().length} cores, ${cpus()[0]?.model.trim()}; ${engine} ${await browser.version()}; ` +
        `load average before the runs ${load}.`);
} finally {
    await browser.close();
    await server.close();
    await blank.close();
    await timed.close();
    rmSync(blankFolder, { recursive: true, force: true });
    rmSync(timedFolder, { recursive: true, force: true });
}
