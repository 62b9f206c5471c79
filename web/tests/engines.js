// The three browsers the page is tested in, behind one interface: the part of
// Playwright's that the page tests use. Chromium is Playwright itself
// (playwright-core driving Debian's chromium); Firefox ESR is driven over
// WebDriver BiDi by its own remote agent (puppeteer-core, no geckodriver);
// WebKit is WebKitGTK's MiniBrowser under WebKitWebDriver (WebDriver classic
// over HTTP) on an X server of its own (Xvfb). The engine is chosen with
// VIRGULON_ENGINE=chromium|firefox|webkit (Chromium by default).
//
// Firefox and WebKit get the same page object: locators found in the page
// (CSS, role and accessible name, text), web-first waits that poll the page,
// and real input sent as WebDriver action sequences (a double-click or a
// double tap is one sequence, which load on the machine cannot stretch).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const engines = ['chromium', 'firefox', 'webkit'];
export const engine = process.env.VIRGULON_ENGINE ?? 'chromium';
if (!engines.includes(engine)) throw new Error(`VIRGULON_ENGINE=${engine}: not one of ${engines.join(', ')}`);

// What each engine's driver can do that the others cannot; a test that needs
// one of them is skipped elsewhere, with the reason (see `skipUnless`).
const features = {
    chromium: ['touch', 'narrow', 'storm', 'cdp', 'installability', 'forced-colors', 'offline-context', 'profile'],
    firefox: ['touch', 'narrow', 'storm'],
    webkit: [],
};
export const can = feature => features[engine].includes(feature);
const reasons = {
    touch: 'its driver sends no touch input',
    storm: 'the storm\'s input through WebKitWebDriver slows down gesture after gesture (a batch of ten takes 0.6 s at first, 20 s after a thousand), past any time limit, while the page itself keeps its speed',
    narrow: 'its browser window is no narrower than its toolbar (447 px): no phone held upright',
    cdp: 'the Chrome DevTools Protocol is Chromium\'s',
    installability: 'only Chromium tells whether a page can be installed',
    'forced-colors': 'its driver cannot emulate forced colours',
    'offline-context': 'its driver cannot take a browser context offline',
    profile: 'its driver here does not open a browser again on the profile of one it closed',
};
// For node:test's `skip` option: false where the engine can, else the reason.
export const skipUnless = feature => (can(feature) ? false : `${engine}: ${reasons[feature]}`);

// Debian's browsers, never one downloaded by a driver.
export const chromiumArgs = [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
];
export const chromiumLaunchOptions = { executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs };

// `trust`: a test CA's certificates, { ca, cert, spki } (web-servers.js),
// which the browser takes as it takes a real one.
export async function launch({ trust = null } = {}) {
    if (engine === 'chromium') {
        const { chromium } = await import('playwright-core');
        return chromium.launch(!trust ? chromiumLaunchOptions
            : { ...chromiumLaunchOptions, args: [...chromiumArgs, `--ignore-certificate-errors-spki-list=${trust.spki}`] });
    }
    return engine === 'firefox' ? launchFirefox(trust) : launchWebKit(trust);
}

// --- Firefox over WebDriver BiDi -------------------------------------------------

// A fresh profile that asks for nothing on the network and shows no first run.
const firefoxPrefs = {
    'remote.active-protocols': 1,  // WebDriver BiDi only
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'datareporting.healthreport.uploadEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.disabledForTesting': true,
    'app.normandy.enabled': false,
    'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'extensions.update.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'browser.search.update': false,
    'dom.w3c_touch_events.enabled': 1,
    'ui.prefersReducedMotion': 1,
    // A desktop's mouse, fine and hovering: headless, Firefox reports no pointer at all.
    'ui.primaryPointerCapabilities': 6,
    'ui.allPointerCapabilities': 6,
};

// A touch screen's Firefox: its pointer coarse and without hover, as a
// tablet's reports it (the media queries `pointer` and `hover`). The remote
// agent has no emulation of them: a touch context is a page of a second
// Firefox, started with these preferences the first time one is asked for.
const firefoxTouchPrefs = {
    'ui.primaryPointerCapabilities': 1,  // coarse
    'ui.allPointerCapabilities': 1,
};

async function launchFirefox(trust) {
    const { default: puppeteer } = await import('puppeteer-core');
    const started = [];
    const start = async prefs => {
        const profile = mkdtempSync(join(tmpdir(), 'virgulon-firefox-'));
        // The test CA in the profile's certificate store.
        if (trust) {
            const certutil = (...args) => execFileSync('certutil', ['-d', `sql:${profile}`, ...args], { stdio: 'ignore' });
            certutil('-N', '--empty-password');
            certutil('-A', '-n', 'Virgulon test CA', '-t', 'C,,', '-i', trust.ca);
        }
        const browser = await puppeteer.launch({
            browser: 'firefox',
            protocol: 'webDriverBiDi',
            executablePath: '/usr/bin/firefox-esr',
            headless: true,
            userDataDir: profile,
            extraPrefsFirefox: prefs,
            env: { ...process.env, MOZ_HEADLESS: '1' },
            protocolTimeout: 120_000,
        });
        started.push({ browser, profile });
        return browser;
    };
    const mouse = await start(firefoxPrefs);
    let touch = null;
    return {
        engine,
        version: () => mouse.version(),
        async newContext(options = {}) {
            const browser = options.hasTouch ? (touch ??= start({ ...firefoxPrefs, ...firefoxTouchPrefs })) : mouse;
            const context = await (await browser).createBrowserContext();
            const pages = [];
            const initScripts = [];
            const facade = {
                // Runs in every page of the context before the page's own scripts.
                async addInitScript(fn) {
                    initScripts.push(fn);
                },
                async newPage() {
                    const inner = await context.newPage();
                    for (const fn of initScripts) await inner.evaluateOnNewDocument(fn);
                    const page = new Page(new FirefoxBackend(inner), facade);
                    await page.setViewport(options);
                    pages.push(page);
                    return page;
                },
                pages: () => pages,
                close: () => context.close(),
            };
            return facade;
        },
        async close() {
            await touch?.catch(() => {});
            for (const { browser, profile } of started) {
                await browser.close();
                rmSync(profile, { recursive: true, force: true });
            }
        },
    };
}

// Firefox's own count of the elements of a role and an exact name in its
// accessibility tree (puppeteer's ARIA selectors over WebDriver BiDi), for
// the test that compares it with the lookup's (web/tests/locators.test.js).
export async function accessibilityTreeCount(page, role, name) {
    return (await page.backend.page.$$(`aria/${name}[role="${role}"]`)).length;
}

class FirefoxBackend {
    constructor(page) {
        this.page = page;
        this.listeners = { console: [], pageerror: [] };
        page.on('console', message => this.listeners.console.forEach(f => f(message)));
        page.on('pageerror', error => this.listeners.pageerror.forEach(f => f(error)));
    }
    async setViewport({ viewport = { width: 1024, height: 768 }, hasTouch = false, isMobile = false, deviceScaleFactor = 1 }) {
        await this.page.setViewport({ ...viewport, hasTouch, isMobile, deviceScaleFactor });
    }
    navigate(url) {
        return this.page.goto(url, { waitUntil: 'load', timeout: 120_000 });
    }
    reload() {
        return this.page.reload({ waitUntil: 'load', timeout: 120_000 });
    }
    evaluate(expression) {
        return this.page.evaluate(expression);
    }
    perform(actions) {
        return this.page.mainFrame().browsingContext.performActions(actions);
    }
    async screenshot() {
        return Buffer.from(await this.page.screenshot());
    }
    close() {
        return this.page.close();
    }
}

// --- WebKit over WebDriver classic --------------------------------------------------

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// An X server on a free display, for as long as the browser runs.
async function startXvfb() {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const display = await new Promise((resolve, reject) => {
        let text = '';
        xvfb.stdio[3].on('data', data => {
            text += data;
            if (text.includes('\n')) resolve(`:${text.trim()}`);
        });
        xvfb.once('exit', code => reject(new Error(`Xvfb exited (${code})`)));
    });
    const stop = () => xvfb.kill();
    process.once('exit', stop);
    return { display, stop };
}

// A session bus of the browser's own, for as long as its driver runs: the
// browser asks the bus for its accessibility bus, which the bus starts for it
// (at-spi-bus-launcher and its own bus daemon). The bus leads a process group
// with what it starts, and the group ends with it; without a bus of its own,
// each browser would find none and start one through the X server, left
// running after the test.
async function startBus() {
    const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'],
        { stdio: ['ignore', 'pipe', 'ignore'], detached: true });
    const address = await new Promise((resolve, reject) => {
        let text = '';
        bus.stdout.on('data', data => {
            text += data;
            if (text.includes('\n')) resolve(text.trim());
        });
        bus.once('exit', code => reject(new Error(`dbus-daemon exited (${code})`)));
        bus.once('error', reject);
    });
    const kill = signal => {
        try { process.kill(-bus.pid, signal); } catch { /* already gone */ }
    };
    const exitKill = () => kill('SIGKILL');
    process.once('exit', exitKill);
    return {
        address,
        async stop() {
            process.removeListener('exit', exitKill);
            if (bus.exitCode !== null || bus.signalCode !== null) return kill('SIGTERM');
            const exited = new Promise(resolve => bus.once('exit', resolve));
            kill('SIGTERM');
            await exited;
        },
    };
}

// WebKit as a pupil starts it: MiniBrowser alone, not driven, opening `url`
// with a profile of its own on disk (its data and HTTP cache in a fresh
// folder). A driven session is private: it keeps no HTTP cache, so that
// there a service worker's install downloads again every file the page has
// just loaded, where a pupil's browser takes them from its cache.
// stop() ends the browser, its bus and X server, and removes the profile.
export async function openWebKitProfile(url) {
    const xvfb = await startXvfb();
    const bus = await startBus();
    const home = mkdtempSync(join(tmpdir(), 'virgulon-webkit-'));
    const browser = spawn(miniBrowser, [url], {
        env: {
            ...process.env, DISPLAY: xvfb.display, DBUS_SESSION_BUS_ADDRESS: bus.address, HOME: home,
            XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'),
        },
        stdio: 'ignore',
    });
    return {
        async stop() {
            if (browser.exitCode === null && browser.signalCode === null) {
                const exited = new Promise(resolve => browser.once('exit', resolve));
                browser.kill('SIGKILL');
                await exited;
            }
            await bus.stop();
            xvfb.stop();
            rmSync(home, { recursive: true, force: true });
        },
    };
}

async function launchWebKit(trust) {
    const xvfb = await startXvfb();
    const bus = await startBus();
    // The driver picks its port from those free now; it says nothing until it listens.
    const port = await new Promise(resolve => {
        import('node:net').then(({ createServer }) => {
            const probe = createServer().listen(0, '127.0.0.1', () => {
                const { port } = probe.address();
                probe.close(() => resolve(port));
            });
        });
    });
    const base = `http://127.0.0.1:${port}`;
    // The driver leads a process group of its own, with the browsers it starts.
    let driver = null;
    const stopDriver = async () => {
        if (!driver || driver.exitCode !== null || driver.signalCode !== null) return;
        const exited = new Promise(resolve => driver.once('exit', resolve));
        try { process.kill(-driver.pid, 'SIGKILL'); } catch { /* already gone */ }
        await exited;
    };
    const startDriver = async () => {
        driver = spawn('WebKitWebDriver', [`--port=${port}`], {
            env: { ...process.env, DISPLAY: xvfb.display, DBUS_SESSION_BUS_ADDRESS: bus.address },
            stdio: 'ignore', detached: true,
        });
        const deadline = Date.now() + 60_000;
        for (;;) {
            try {
                if ((await fetch(`${base}/status`)).ok) return;
            } catch {
                if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start');
            }
            await new Promise(resolve => setTimeout(resolve, 100));  // polling the driver's port
        }
    };
    process.once('exit', () => { try { process.kill(-driver.pid, 'SIGKILL'); } catch { /* gone */ } });
    await startDriver();
    // A browser that never answers its driver's start (seen once on a loaded
    // machine) costs one restart of the driver, not the test's whole time.
    const startSession = async () => {
        try {
            return await WebKitSession.start(base, trust);
        } catch (error) {
            await stopDriver();
            await startDriver();
            return WebKitSession.start(base, trust).catch(again => {
                throw new Error(`webkit: no browser session, twice (${error.message}; ${again.message})`);
            });
        }
    };
    let open = null;
    return {
        engine,
        version: async () => 'MiniBrowser',
        async newContext(options = {}) {
            // A session is a browser of its own, with its own storage; the
            // driver runs one at a time, so one a failed test left open ends.
            await open?.close().catch(() => {});
            const session = open = await startSession();
            const pages = [];
            const facade = {
                // WebDriver classic runs nothing before a page's own scripts:
                // the script runs in the page from the first call after its load.
                async addInitScript(fn) {
                    session.initScripts.push(`(${fn})();`);
                },
                async newPage() {
                    if (pages.length) throw new Error('webkit: one page per context');
                    const page = new Page(session, facade);
                    await page.setViewport(options);
                    pages.push(page);
                    return page;
                },
                pages: () => pages,
                close: () => session.close(),
            };
            return facade;
        },
        async close() {
            await open?.close().catch(() => {});
            await stopDriver();
            await bus.stop();
            xvfb.stop();
        },
    };
}

class WebKitSession {
    static async start(base, trust) {
        const created = await command(base, 'POST', '/session', {
            capabilities: {
                alwaysMatch: {
                    'webkitgtk:browserOptions': {
                        binary: miniBrowser, args: ['--automation'],
                        // The test server's certificate, taken for its host.
                        ...(trust && { certificates: [{ host: '127.0.0.1', certificateFile: trust.cert }] }),
                    },
                    timeouts: { script: 120_000, pageLoad: 120_000 },
                },
            },
        });
        return new WebKitSession(`${base}/session/${created.sessionId}`);
    }
    constructor(url) {
        this.url = url;
        this.listeners = { console: [], pageerror: [] };
        this.initScripts = [];
    }
    send(method, path, body) {
        return command(this.url, method, path, body);
    }
    // The window is sized until the page's own area is the one asked for.
    async setViewport({ viewport = { width: 1024, height: 768 } }) {
        let { width, height } = viewport;
        for (let attempt = 0; attempt < 4; ++attempt) {
            await this.send('POST', '/window/rect', { x: 0, y: 0, width, height });
            const inner = await this.send('POST', '/execute/sync', { script: 'return [innerWidth, innerHeight]', args: [] });
            if (inner[0] === viewport.width && inner[1] === viewport.height) return;
            width += viewport.width - inner[0];
            height += viewport.height - inner[1];
        }
        throw new Error(`webkit: no window gives a page of ${viewport.width} x ${viewport.height}`);
    }
    navigate(url) {
        return this.send('POST', '/url', { url });
    }
    reload() {
        return this.send('POST', '/refresh', {});
    }
    // The page's errors are caught in the page from the first call after its
    // load, and handed over with each result. The result is one string, the
    // JSON of the value and the errors, kept in the page under the call's
    // number until the next call: the driver now and then fails to read a
    // result back ("Could not parse script result", about once in a few
    // thousand calls, whatever the page does), and then the result kept is
    // read again, once, without running the call a second time.
    async evaluate(expression) {
        const call = this.calls = (this.calls ?? 0) + 1;
        const script = `const done = arguments[0];
            if (!window.__virgulonErrors) {
                const errors = window.__virgulonErrors = [];
                addEventListener('error', event => errors.push(['pageerror', String(event.error ?? event.message)]));
                addEventListener('unhandledrejection', event => errors.push(['pageerror', String(event.reason)]));
                const error = console.error.bind(console);
                console.error = (...args) => { errors.push(['console', args.map(String).join(' ')]); error(...args); };
                ${this.initScripts.join('\n')}
            }
            const reply = result => {
                window.__virgulonReply = { call: ${call}, text: JSON.stringify({ ...result, errors: window.__virgulonErrors.splice(0) }) };
                done(window.__virgulonReply.text);
            };
            Promise.resolve().then(() => ${expression}).then(
                value => reply({ value }),
                error => reply({ error: String(error?.stack ?? error) }));`;
        let text;
        try {
            text = await this.send('POST', '/execute/async', { script, args: [] });
        } catch (error) {
            if (!/Could not parse script result/.test(error.message)) throw error;
            // The call ran to its end: its reply is kept in the page.
            text = await this.send('POST', '/execute/sync', {
                script: `return window.__virgulonReply?.call === ${call} ? window.__virgulonReply.text : null`, args: [],
            });
            if (typeof text !== 'string') throw error;
            process.emitWarning(`webkit: the driver could not read the result of call ${call} back; read again from the page`);
        }
        const result = JSON.parse(text);
        for (const [kind, message] of result.errors) {
            if (kind === 'console') this.listeners.console.forEach(f => f({ type: () => 'error', text: () => message }));
            else this.listeners.pageerror.forEach(f => f(new Error(message)));
        }
        if ('error' in result) throw new Error(result.error);
        return result.value;
    }
    perform(actions) {
        return this.send('POST', '/actions', { actions });
    }
    async screenshot() {
        return Buffer.from(await this.send('GET', '/screenshot'), 'base64');
    }
    close() {
        this.closing ??= this.send('DELETE', '');
        return this.closing;
    }
}

async function command(base, method, path, body) {
    const response = await fetch(base + path, {
        method,
        // Every command ends: the driver's own limits are two minutes.
        signal: AbortSignal.timeout(path === '/session' ? 90_000 : 180_000),
        headers: { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) throw new Error(`webkit ${method} ${path}: ${reply.value?.error}: ${reply.value?.message}`);
    return reply.value;
}

// --- The page, the same for Firefox and WebKit ---------------------------------------

// That page over a page of Playwright's (Chromium), for the test that compares
// its locators' answers with Playwright's own (web/tests/locators.test.js).
export function facadeOf(page) {
    return new Page({ listeners: { console: [], pageerror: [] }, evaluate: expression => page.evaluate(expression) }, null);
}

// Runs in the page: the elements a chain of steps finds, each step within the
// ones before. Roles and names as an accessibility tree gives them, for the
// elements the page has; only elements on view have a role.
function findAll(steps) {
    const shown = element => element.checkVisibility({ visibilityProperty: true });
    const text = element => element.textContent.replace(/\s+/g, ' ').trim();
    const roles = {
        button: 'button, [role=button], input[type=button], input[type=submit]',
        radio: 'input[type=radio], [role=radio]',
        dialog: 'dialog, [role=dialog]',
        textbox: '[role=textbox], input:not([type]), input[type=text], textarea',
        heading: 'h1, h2, h3, h4, h5, h6, [role=heading]',
        link: 'a[href], [role=link]',
    };
    const levelOf = element => Number(element.getAttribute('aria-level') ?? element.tagName.slice(1));
    const nameOf = element => {
        const labelledBy = element.getAttribute('aria-labelledby');
        if (labelledBy) return labelledBy.split(/\s+/).map(id => text(document.getElementById(id) ?? document.createElement('i'))).join(' ');
        if (element.hasAttribute('aria-label')) return element.getAttribute('aria-label').trim();
        if (element.labels?.length) return [...element.labels].map(text).join(' ');
        if (element.matches('input[type=button], input[type=submit]')) return element.value.trim();
        return text(element) || (element.getAttribute('title') ?? '');
    };
    const matches = (value, wanted, exact) => exact ? value === wanted : value.toLowerCase().includes(wanted.toLowerCase());
    let found = [document.documentElement];
    for (const step of steps) {
        const next = [];
        const add = element => next.includes(element) || next.push(element);
        if ('nth' in step) {
            if (found[step.nth]) add(found[step.nth]);
        } else {
            for (const scope of found) {
                if ('css' in step) {
                    for (const element of scope.querySelectorAll(step.css)) add(element);
                } else if ('role' in step) {
                    for (const element of scope.querySelectorAll(roles[step.role] ?? `[role=${step.role}]`)) {
                        if (!shown(element) || element.closest('[aria-hidden=true]')) continue;
                        if (step.level !== undefined && levelOf(element) !== step.level) continue;
                        if (step.name === undefined || matches(nameOf(element), step.name, step.exact)) add(element);
                    }
                } else {
                    // The innermost elements whose text matches.
                    const all = [...scope.querySelectorAll('*')].filter(element => matches(text(element), step.text, step.exact));
                    for (const element of all) if (!all.some(other => other !== element && element.contains(other))) add(element);
                }
            }
        }
        found = next;
    }
    return found;
}

// Runs in the page: how many elements a locator finds, and what the first one
// shows of itself.
function describe(steps, find) {
    const found = find(steps);
    const element = found[0];
    if (!element) return { count: 0 };
    const visible = element.checkVisibility({ visibilityProperty: true });
    const r = element.getBoundingClientRect();
    const box = { x: r.left, y: r.top, width: r.width, height: r.height };
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    const labelOf = hit?.closest?.('label')?.control;
    return {
        count: found.length,
        text: element.textContent,
        visible: visible && r.width > 0 && r.height > 0,
        disabled: element.matches(':disabled'),
        box,
        // The element takes the input at its centre (nothing covers it).
        receives: !!hit && (element.contains(hit) || labelOf === element || hit.contains(element) && hit.tagName === 'LABEL'),
    };
}

const keys = {
    Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Space: ' ', Backspace: '\uE003',
    ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
    Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
};

// --- The board's keys, and the accessibility tree ---------------------------------

// The keys that move through the board and act on its places, as WebDriver names them.
Object.assign(keys, { Home: '\uE011', End: '\uE010', Delete: '\uE017', PageUp: '\uE00E', PageDown: '\uE00F' });

// The ids of the elements that the browser's own accessibility finds with
// this role and this exact name, in the tree's order: Chromium's tree over
// the DevTools Protocol, Firefox's through WebDriver BiDi (locateNodes by
// role and name), WebKit's computed role and label of each shown element
// with an id (WebDriver classic).
export async function accessibleIds(page, role, name) {
    if (engine === 'chromium') {
        const cdp = await page.context().newCDPSession(page);
        try {
            const { nodes } = await cdp.send('Accessibility.getFullAXTree');
            const ids = [];
            for (const node of nodes) {
                if (node.ignored || node.role?.value !== role || (node.name?.value ?? '') !== name || !node.backendDOMNodeId) continue;
                const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
                const { result } = await cdp.send('Runtime.callFunctionOn', {
                    objectId: object.objectId, functionDeclaration: 'function () { return this.id; }', returnByValue: true,
                });
                ids.push(result.value);
            }
            return ids;
        } finally {
            await cdp.detach();
        }
    }
    if (engine === 'firefox') {
        const handles = await page.backend.page.$$(`::-p-aria([name=${JSON.stringify(name)}][role="${role}"])`);
        const ids = [];
        for (const handle of handles) {
            ids.push(await handle.evaluate(element => element.id));
            await handle.dispose();
        }
        return ids;
    }
    // WebDriver's key of an element reference.
    const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
    const session = page.backend;
    const found = await session.send('POST', '/elements', { using: 'css selector', value: '[id]' });
    const ids = [];
    for (const element of found) {
        const reference = element[elementKey];
        const shown = await session.send('POST', '/execute/sync', {
            // A group that draws no box of its own (display: contents) is on view too.
            script: `const element = arguments[0];
                return element.checkVisibility({ visibilityProperty: true }) || getComputedStyle(element).display === 'contents' ? element.id : null;`,
            args: [element],
        });
        if (!shown) continue;
        const [computedRole, label] = await Promise.all([
            session.send('GET', `/element/${reference}/computedrole`),
            session.send('GET', `/element/${reference}/computedlabel`),
        ]);
        if (computedRole === role && label === name) ids.push(shown);
    }
    return ids;
}
const mouse = actions => [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }];
const finger = actions => [{ type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' }, actions }];
const at = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0 });
const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
// A fingertip's contact, some 7 mm across, where the browser may look for a control nearby.
const fingertip = [{ type: 'pointerDown', button: 0, width: 24, height: 24, pressure: 0.5 }, { type: 'pointerUp', button: 0 }];

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

class Page {
    constructor(backend, context) {
        this.backend = backend;
        this.contextObject = context;
        this.timeout = 30_000;
        this.closed = false;
        this.hasTouch = false;
        const send = (kind, chunk) => this.backend.perform(kind(chunk));
        this.mouse = {
            click: (x, y) => send(mouse, [at(x, y), ...press]),
            dblclick: (x, y) => send(mouse, [at(x, y), ...press, ...press]),
        };
        this.touchscreen = {
            tap: (x, y) => send(finger, [at(x, y), ...fingertip]),
            // Taps in one action sequence: nothing between them but the driver.
            taps: points => send(finger, points.flatMap(({ x, y }) => [at(x, y), ...fingertip])),
            doubleTap: (x, y) => this.touchscreen.taps([{ x, y }, { x, y }]),
        };
        this.keyboard = {
            // A key, or keys held together as Playwright names them ("Shift+Tab").
            press: key => {
                const values = key.split(/\+(?=.)/).map(part => keys[part] ?? part);
                return this.backend.perform([{ type: 'key', id: 'keyboard', actions: [
                    ...values.map(value => ({ type: 'keyDown', value })),
                    ...values.reverse().map(value => ({ type: 'keyUp', value }))] }]);
            },
        };
    }
    async setViewport(options) {
        this.hasTouch = !!options.hasTouch;
        this.viewport = options.viewport ?? { width: 1024, height: 768 };
        await this.backend.setViewport(options);
    }
    context() {
        return this.contextObject;
    }
    setDefaultTimeout(ms) {
        this.timeout = Math.max(ms, 30_000);
    }
    on(kind, listener) {
        this.backend.listeners[kind]?.push(listener);
    }
    async goto(url) {
        await this.backend.navigate(url);
    }
    async reload() {
        await this.backend.reload();
    }
    isClosed() {
        return this.closed;
    }
    async close() {
        this.closed = true;
        await this.backend.close();
    }
    // A function with one JSON argument, or an expression; its value, awaited.
    async evaluate(fn, arg, { truthy = false } = {}) {
        let call = typeof fn === 'function' ? `(${fn.toString()})(${JSON.stringify(arg) ?? 'undefined'})` : fn;
        // A predicate's promise counts as a value, as in Playwright.
        if (truthy) call = `(value => !!value)(${call})`;
        const text = await this.backend.evaluate(`Promise.resolve(${call}).then(value => JSON.stringify({ value }))`);
        return JSON.parse(text).value;
    }
    // Polls the page until the function's value is truthy.
    async waitForFunction(fn, arg, { timeout = this.timeout } = {}) {
        const end = Date.now() + timeout;
        for (;;) {
            const value = await this.evaluate(fn, arg, { truthy: true }).catch(error => {
                if (Date.now() > end) throw error;
                return undefined;  // the page was between two documents
            });
            if (value) return value;
            if (Date.now() > end) throw new Error(`${engine}: waitForFunction timed out after ${timeout} ms: ${String(fn).slice(0, 200)}`);
            await sleep(50);  // the poll's interval, as Playwright's
        }
    }
    async screenshot({ path } = {}) {
        const png = await this.backend.screenshot();
        if (path) writeFileSync(path, png);
        return png;
    }
    locator(css) {
        return new Locator(this, [{ css }]);
    }
    getByRole(role, { name, exact = false, level } = {}) {
        return new Locator(this, [{ role, name, exact, level }]);
    }
    getByText(text, { exact = false } = {}) {
        return new Locator(this, [{ text, exact }]);
    }
}

class Locator {
    constructor(page, steps) {
        this.page = page;
        this.steps = steps;
    }
    locator(css) {
        return new Locator(this.page, [...this.steps, { css }]);
    }
    getByRole(role, { name, exact = false, level } = {}) {
        return new Locator(this.page, [...this.steps, { role, name, exact, level }]);
    }
    getByText(text, { exact = false } = {}) {
        return new Locator(this.page, [...this.steps, { text, exact }]);
    }
    first() {
        return this.nth(0);
    }
    nth(nth) {
        return new Locator(this.page, [...this.steps, { nth }]);
    }
    toString() {
        return JSON.stringify(this.steps);
    }
    // The functions' sources go into the expression itself: the page's
    // policy refuses eval, in the page as in a school's.
    describe() {
        return this.page.evaluate(`(${describe})(${JSON.stringify(this.steps)}, ${findAll})`);
    }
    // As in Playwright, every reading of one element and every action fails
    // on a locator that finds more than one (first() and nth() choose one);
    // only count() and allTextContents() take them all.
    async one() {
        const found = await this.describe();
        if (found.count > 1) throw new Error(`${engine}: strict mode violation: ${this} resolved to ${found.count} elements`);
        return found;
    }
    async count() {
        return (await this.describe()).count;
    }
    async isVisible() {
        const state = await this.one();
        return state.count > 0 && state.visible;
    }
    async isDisabled() {
        const state = await this.one();
        if (!state.count) throw new Error(`${engine}: no element for ${this}`);
        return state.disabled;
    }
    async boundingBox() {
        const state = await this.one();
        return state.count && state.visible ? state.box : null;
    }
    async textContent() {
        const state = await this.one();
        if (!state.count) throw new Error(`${engine}: no element for ${this}`);
        return state.text;
    }
    allTextContents() {
        return this.page.evaluate(`(${findAll})(${JSON.stringify(this.steps)}).map(element => element.textContent)`);
    }
    // Web-first: polls until the element is in the state asked for.
    async waitFor({ state = 'visible', timeout = this.page.timeout } = {}) {
        await this.until(found => state === 'visible' ? found.count > 0 && found.visible
            : state === 'hidden' ? !found.count || !found.visible
            : state === 'attached' ? found.count > 0 : !found.count, timeout, `to be ${state}`);
    }
    async until(ready, timeout, what) {
        const end = Date.now() + timeout;
        let last;
        for (;;) {
            last = await this.one();
            if (ready(last)) return last;
            if (Date.now() > end)
                throw new Error(`${engine}: ${this} not ${what} after ${timeout} ms: ${JSON.stringify(last)}`);
            await sleep(50);  // the poll's interval
        }
    }
    // Waits until the element is on view, enabled, still, and takes the input
    // at its centre; returns that centre.
    async actionPoint({ timeout = this.page.timeout, enabled = true } = {}) {
        let previous = null;
        const found = await this.until(found => {
            const still = previous && JSON.stringify(previous) === JSON.stringify(found.box);
            previous = found.box;
            return found.count > 0 && found.visible && (!enabled || !found.disabled) && found.receives && still;
        }, timeout, 'ready for input');
        return { x: found.box.x + found.box.width / 2, y: found.box.y + found.box.height / 2 };
    }
    async click(options = {}) {
        const { x, y } = await this.actionPoint(options);
        await this.page.mouse.click(x, y);
    }
    async dblclick(options = {}) {
        const { x, y } = await this.actionPoint(options);
        await this.page.mouse.dblclick(x, y);
    }
    async tap(options = {}) {
        const { x, y } = await this.actionPoint(options);
        await this.page.touchscreen.tap(x, y);
    }
}
