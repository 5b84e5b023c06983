// SPDX-License-Identifier: MIT
// Takes the README's picture of the page: the year menu of year 1 on a colour
// monitor, in a browser window of 800x500.
//   node tests/web/screenshot.mjs build-web-test docs/web-page.png
import { startServer, startBrowser, Game } from './driver.mjs';

const [root, out] = process.argv.slice(2);
const server = await startServer(root);
const chromium = await startBrowser();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 800, height: 500, deviceScaleFactor: 1});
  const game = new Game(page);
  await page.goto(server.url, {waitUntil: 'load'});
  await game.playUntil('menu');
  await page.screenshot({path: out});
} finally {
  await chromium.stop();
  server.stop();
}
