// The page's layout against the window's own layout file, window/Jeu.ui: every
// control's place and size, caption and tooltip; and the whole design box in
// view, scaled, at the screen sizes of a classroom and a laptop, with a mouse.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { endQuestion, engine, findSeed, Kind, layoutXml, openPage, read, root, setUp, skipUnless, solve } from './harness.js';

let env;
before(async () => {
    env = await setUp();
});
after(() => env?.close());

// Runs in the page: the controls of Jeu.ui, read with the browser's XML
// parser. Each has its designer name, its box in the form (a child's box is
// moved by its parent's place), its text and its tooltip.
function designedControls(xml) {
    const ui = new DOMParser().parseFromString(xml, 'application/xml');
    const property = (widget, name) =>
        [...widget.children].find(child => child.tagName === 'property' && child.getAttribute('name') === name);
    const controls = [];
    const visit = (widget, dx, dy) => {
        for (const child of widget.querySelectorAll(':scope > widget, :scope > layout > item > widget')) {
            const name = child.getAttribute('name');
            const rect = property(child, 'geometry')?.querySelector('rect');
            const number = tag => Number(rect.querySelector(tag).textContent);
            const text = tag => property(child, tag)?.querySelector('string')?.textContent ?? null;
            const minimum = property(child, 'minimumSize');
            const control = {
                name,
                className: child.getAttribute('class'),
                text: text('text'),
                toolTip: text('toolTip'),
                box: rect ? { x: number('x') + dx, y: number('y') + dy, width: number('width'), height: number('height') } : null,
                // A label that sizes itself to its text grows from its minimum size.
                grows: child.getAttribute('class') === 'QLabel' && !!minimum &&
                    !property(child, 'maximumSize') && !/^Label([2-9]|10)$/.test(name),
            };
            controls.push(control);
            visit(child, control.box ? control.box.x : dx, control.box ? control.box.y : dy);
        }
    };
    visit(ui.querySelector('ui > widget'), 0, 0);
    return controls;
}

// Runs in the page: each shown control's box in design pixels (its box in
// #fm divided by #fm's scale); a radio button's box takes in its label.
function shownBoxes(names) {
    const form = document.getElementById('fm').getBoundingClientRect();
    const scale = form.width / document.getElementById('fm').offsetWidth;
    const boxes = {};
    for (const name of names) {
        const element = document.getElementById(name);
        if (!element || !element.checkVisibility({ visibilityProperty: true })) continue;
        const rects = [element, ...(element.labels ?? [])].map(part => part.getBoundingClientRect());
        const left = Math.min(...rects.map(r => r.left));
        const top = Math.min(...rects.map(r => r.top));
        const right = Math.max(...rects.map(r => r.right));
        const bottom = Math.max(...rects.map(r => r.bottom));
        boxes[name] = {
            x: (left - form.left) / scale,
            y: (top - form.top) / scale,
            width: (right - left) / scale,
            height: (bottom - top) / scale,
        };
    }
    return { scale, boxes };
}

describe('the layout is the one of Jeu.ui', () => {
    let controls;

    test('every control stands where Jeu.ui puts it, within a pixel, at scale 1', async () => {
        const { page, context, errors } = await openPage(env.browser, env.server.url, {
            contextOptions: { viewport: { width: 685, height: 479 } },
        });
        controls = await page.evaluate(designedControls, layoutXml());
        const placed = controls.filter(control => control.box);
        const names = placed.map(control => control.name);
        for (const name of ['Button1', 'Button7', 'RadioGroup1', 'Edit10', 'Label10', 'help', 'aide'])
            assert.ok(names.includes(name), `${name} read from Jeu.ui`);

        // Measured where the page shows them: at start, with the help panel,
        // during a place-name question on ten digits, during an operation.
        const measured = {};
        const measure = async () => {
            const { scale, boxes } = await page.evaluate(shownBoxes, names);
            assert.ok(Math.abs(scale - 1) < 1e-6, `scale ${scale} at 685 x 479`);
            Object.assign(measured, boxes);
        };
        await measure();
        await page.getByRole('button', { name: 'Aide technique' }).click();
        await measure();
        const tenDigits = await findSeed(page, 1, reading => {
            try {
                return solve(reading).kind === Kind.Name && reading.cells.every(digit => digit !== '');
            } catch {
                return false;
            }
        });
        await page.evaluate(seed => window.virgulon.seed(seed), tenDigits);
        await page.getByRole('button', { name: 'Nouvelle question' }).click();
        await measure();
        await endQuestion(page);
        const seed = await findSeed(page, 2, reading => /^Donnez/.test(reading.prompt));
        await page.evaluate(seed => window.virgulon.seed(seed), seed);
        await page.getByRole('radio', { name: 'Questions diverses' }).click();
        await page.getByRole('button', { name: 'Nouvelle question' }).click();
        await measure();

        const wrong = [];
        for (const { name, box, grows } of placed) {
            const got = measured[name];
            if (!got) {
                wrong.push(`${name}: never shown`);
                continue;
            }
            const off = (a, b) => Math.abs(a - b) > 1;
            if (off(got.x, box.x) || off(got.y, box.y)) wrong.push(`${name}: at ${got.x},${got.y}, designed ${box.x},${box.y}`);
            if (grows ? got.width < box.width - 1 || got.height < box.height - 1
                      : off(got.width, box.width) || off(got.height, box.height))
                wrong.push(`${name}: ${got.width} x ${got.height}, designed ${box.width} x ${box.height}`);
        }
        assert.deepEqual(wrong, []);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('every caption, place name and tooltip is the one of Jeu.ui', async () => {
        const { page, context } = await openPage(env.browser, env.server.url);
        controls ??= await page.evaluate(designedControls, layoutXml());
        const shown = await page.evaluate(names => Object.fromEntries(names.map(name => {
            const element = document.getElementById(name);
            const label = element?.labels?.[0] ?? null;
            return [name, element && {
                text: (element.tagName === 'INPUT' ? label?.textContent : element.textContent)?.trim() ?? null,
                title: element.getAttribute('title') ?? (label?.getAttribute('title') ?? null),
            }];
        })), controls.map(control => control.name));
        const wrong = [];
        for (const { name, text, toolTip, className } of controls) {
            if (/^RadioGroup1Item/.test(name)) continue;  // the items, below
            if (!shown[name]) {
                wrong.push(`${name}: missing`);
                continue;
            }
            if (text !== null && shown[name].text !== text) wrong.push(`${name}: text ${JSON.stringify(shown[name].text)}, designed ${JSON.stringify(text)}`);
            if ((toolTip ?? null) !== shown[name].title && !(toolTip === null && shown[name].title === ''))
                wrong.push(`${name}: tooltip ${JSON.stringify(shown[name].title)}, designed ${JSON.stringify(toolTip)} (${className})`);
        }
        const items = controls.filter(control => /^RadioGroup1Item/.test(control.name)).map(control => control.text);
        const labels = await page.locator('#RadioGroup1 label').allTextContents();
        assert.deepEqual(labels.map(label => label.trim()), items);
        assert.deepEqual(wrong, []);
        assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
        await context.close();
    });
});

// Runs in the page: where #fm stands, and each shown control whose text
// overflows its box or whose box leaves the form.
function formInView() {
    const form = document.getElementById('fm');
    const box = form.getBoundingClientRect();
    const clipped = [];
    for (const element of form.querySelectorAll('[id]')) {
        if (!element.checkVisibility({ visibilityProperty: true })) continue;
        const r = element.getBoundingClientRect();
        if (r.left < box.left - 0.5 || r.top < box.top - 0.5 || r.right > box.right + 0.5 || r.bottom > box.bottom + 0.5)
            clipped.push(`${element.id} leaves the form`);
        if (element.matches('button, label, p, #Label1, #Label11, #aide') &&
            (element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1))
            clipped.push(`${element.id}: text of ${element.scrollWidth} x ${element.scrollHeight} in ${element.clientWidth} x ${element.clientHeight}`);
    }
    return {
        left: box.left, top: box.top, right: box.right, bottom: box.bottom,
        width: innerWidth, height: innerHeight, clipped,
    };
}

describe('the whole window in view, scaled', () => {
    const shots = join(root, 'build-page-tests');
    // A classroom screen, a laptop, an old screen, and a phone's sizes held
    // sideways and upright, with a mouse. A touch screen has a layout of its
    // own (touch-layout.test.js).
    const screens = [[1366, 768], [1024, 768], [800, 600], [740, 360], [360, 740]];
    for (const [width, height] of screens) {
        test(`at ${width} x ${height} with a mouse the design box is whole, centred, aspect kept`, { skip: width < 447 && skipUnless('narrow') }, async () => {
            const { page, context, errors } = await openPage(env.browser, env.server.url, {
                contextOptions: { viewport: { width, height } },
            });
            // A question in progress, with zeros added and the help open: most controls on view.
            const seed = await findSeed(page, 2, reading => {
                try {
                    return solve(reading).kind === Kind.Divide;
                } catch {
                    return false;
                }
            });
            await page.getByRole('radio', { name: 'Questions diverses' }).click();
            await page.evaluate(seed => window.virgulon.seed(seed), seed);
            await page.getByRole('button', { name: 'Nouvelle question' }).click();
            await page.getByRole('button', { name: 'Ajouter des zéros' }).first().click();
            await page.locator('#Label4').click();
            await page.getByRole('button', { name: 'Aide technique' }).click();
            const { board } = await read(page);
            assert.match(board, /,/);

            const view = await page.evaluate(formInView);
            const inside = (a, b) => a <= b + 0.01;  // a transform leaves a hundredth of a pixel
            assert.ok(inside(0, view.left) && inside(0, view.top) && inside(view.right, width) && inside(view.bottom, height),
                `#fm at ${JSON.stringify(view)}`);
            const scale = Math.min(width / 685, height / 479);
            assert.ok(Math.abs((view.right - view.left) - 685 * scale) <= 1, `width ${view.right - view.left}, wanted ${685 * scale}`);
            assert.ok(Math.abs((view.bottom - view.top) - 479 * scale) <= 1, `height ${view.bottom - view.top}, wanted ${479 * scale}`);
            assert.ok(Math.abs(view.left - (width - view.right)) <= 1, 'centred across');
            assert.ok(Math.abs(view.top - (height - view.bottom)) <= 1, 'centred down');
            assert.deepEqual(view.clipped, []);
            assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight, visualViewport.scale]), [width, height, 1],
                'the page is zoomed out');
            assert.equal(await page.evaluate(([width, height]) => document.documentElement.scrollWidth <= width &&
                document.documentElement.scrollHeight <= height, [width, height]), true, 'the page scrolls');

            mkdirSync(shots, { recursive: true });
            const file = join(shots, `web-${width}x${height}${engine === 'chromium' ? '' : `-${engine}`}.png`);
            await page.screenshot({ path: file });
            if (width === 1024 && engine === 'chromium' && process.env.VIRGULON_UPDATE_SCREENSHOT)
                copyFileSync(file, join(root, 'docs', 'web-screenshot.png'));
            assert.deepEqual(errors, []);
            await context.close();
        });
    }
});
