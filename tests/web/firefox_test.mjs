// SPDX-License-Identifier: MIT
// The web page in Debian's Firefox ESR, headless: the title to the year menu,
// "6" saves, and after a reload "Y" continues with the same balance sheet.
//   node tests/web/firefox_test.mjs [build-web-test]
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, startFirefox, Game, promptOf, limitRun, report, kPlainHost } from './driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web-test'));
const watchdog = limitRun(5, 'the Firefox test');

const row = (text, n) => text[n - 1];
const title = 'Firefox plays the title to the year menu, saves and continues';
let failed = false;
const server = await startServer(root);
const firefox = await startFirefox();
try {
  const game = await Game.open(firefox.browser, server.url);
  let s = await game.playUntil('title');
  assert.match(row(s.text, 15), /RELEASE 1\.1/);
  s = await game.playUntil('menu');
  assert.match(row(s.text, 17), /4\. ADVANCE TO YEAR {2}2 /);
  await game.press('1', 'Enter');
  s = await game.playUntil('menu');
  const sheet = s.text.slice(0, 3);
  const c = await game.compareWithRenderer();
  assert.equal(c.differ, 0, `the screen differs from the renderer's, first ${JSON.stringify(c.first)}`);
  s = await game.press('6');
  assert.equal(s.ended.kept, true, 'the game is kept');
  await game.reload();
  s = await game.playUntil('continue');
  s = await game.press('Y');
  s = await game.playUntil('menu');
  assert.deepEqual(s.text.slice(0, 3), sheet, 'the same balance sheet');
  assert.deepEqual(game.errors, []);
  report(title);
  // Over plain HTTP from another host the bar says what the page cannot do there.
  const plainTitle = 'Firefox over plain HTTP from another host: the bar says what is lost';
  try {
    const plain = await Game.open(firefox.browser, server.url.replace('127.0.0.1', kPlainHost));
    await plain.playUntil('title');
    assert.equal(await plain.page.evaluate(() => window.isSecureContext), false);
    const said = await plain.page.$eval('#message', m => m.hidden ? '' : m.textContent);
    assert.match(said, /plain HTTP[\s\S]*install[\s\S]*offline[\s\S]*HTTPS[\s\S]*localhost/);
    report(plainTitle);
  } catch (e) {
    failed = true;
    report(plainTitle, e);
  }
} catch (e) {
  failed = true;
  report(title, e);
} finally {
  await firefox.stop();
  server.stop();
  clearTimeout(watchdog);
}
process.exit(failed ? 1 : 0);
