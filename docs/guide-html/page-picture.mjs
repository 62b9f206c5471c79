// Redraws the guide's picture of the page on a tablet held sideways
// (docs/guide/page-tablette.png): a superfluous-zeros question in progress,
// its first superfluous zero tapped away, in Debian's Chromium at 1024 x 768
// with a touch screen. Needs the built site (tools/web --build-only):
//
//   node docs/guide-html/page-picture.mjs
import { join } from 'node:path';

import { findSeed, gesture, launchBrowser, openPage, read, root, solve, startServer } from '../../web/tests/harness.js';

const server = await startServer();
const browser = await launchBrowser();
try {
    const contextOptions = { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
    const { page, context } = await openPage(browser, server.url, { contextOptions });
    // A number with zeros to remove at both ends and the comma kept.
    const seed = await findSeed(page, 1, reading => {
        try {
            const answer = solve(reading);
            return answer.kind === 4 && !answer.commaGoes && answer.right.length >= 3 &&
                reading.cells[0] === '0' && reading.cells.filter(digit => digit !== '').length >= 7;
        } catch {
            return false;
        }
    });
    await page.evaluate(seed => window.virgulon.seed(seed), seed);
    await page.getByRole('button', { name: 'Nouvelle question' }).tap();
    const answer = solve(await read(page));
    await gesture(page, answer.right[0], { touch: true });
    await page.screenshot({ path: join(root, 'docs', 'guide', 'page-tablette.png') });
    console.log(`docs/guide/page-tablette.png: seed ${seed}, ${(await read(page)).board}`);
    await context.close();
} finally {
    await browser.close();
    await server.close();
}
