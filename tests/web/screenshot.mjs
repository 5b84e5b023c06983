// SPDX-License-Identifier: MIT
// Takes the README's picture of the page: the year menu of year 1 on a colour
// monitor, in a browser window of 800x500; with "phone", on an upright phone
// of 390x844 (the app's narrow screenshot).
//   node tests/web/screenshot.mjs build-web-test docs/web-page.png
//   node tests/web/screenshot.mjs build-web-test docs/web-page-phone.png phone
import { startServer, startBrowser, Game } from './driver.mjs';

const [root, out, kind] = process.argv.slice(2);
const viewport = kind === 'phone'
    ? {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true}
    : {width: 800, height: 500, deviceScaleFactor: 1};
const server = await startServer(root);
const chromium = await startBrowser();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport);
  const game = new Game(page);
  await page.goto(server.url, {waitUntil: 'load'});
  await game.playUntil('menu');
  await page.screenshot({path: out});
} finally {
  await chromium.stop();
  server.stop();
}
