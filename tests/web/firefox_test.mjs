// SPDX-License-Identifier: MIT
// The web page in Debian's Firefox ESR, headless: the title to the year menu,
// "6" saves, and after a reload "Y" continues with the same balance sheet.
//   node tests/web/firefox_test.mjs [build-web-test]
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { statSync } from 'node:fs';
import { startServer, startFileServer, startFirefox, firefoxTooOld, Game, promptOf, limitRun,
         report, kPlainHost } from './driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web-test'));
const watchdog = limitRun(8, 'the Firefox test');

const row = (text, n) => text[n - 1];
const title = 'Firefox plays the title to the year menu, saves and continues';
// A Firefox older than the driver speaks to is told in one line, and skipped.
const tooOld = firefoxTooOld();
if (tooOld) {
  console.log(`ok - ${title} # SKIP ${tooOld}`);
  process.exit(0);
}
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
  // A first visit: each file fetched once, the service worker's copies from
  // the browser's cache; precompressed, within 250 kB.
  const visitTitle = 'Firefox\'s first visit fetches each file once, precompressed within 250 kB';
  try {
    const own = ['index.html', 'capitolium.js', 'capitolium.wasm', 'manifest.webmanifest', 'icon.svg']
                    .reduce((sum, f) => sum + statSync(path.join(root, f)).size, 0);
    for (const compressed of [false, true]) {
      const files = await startFileServer(root, {compressed});
      const context = await firefox.browser.createBrowserContext();
      try {
        const visit = await Game.open(context, files.url);
        await visit.playUntil('title');
        await visit.page.waitForFunction(async () => {
          const names = await caches.keys();
          return names.length > 0 && (await (await caches.open(names[0])).keys()).length >= 5;
        }, {timeout: 20000, polling: 100});
        const twice = files.requests.filter(r => r.status === 200 && r.path !== '/')
                          .map(r => r.path).filter((p, i, all) => all.indexOf(p) !== i);
        assert.deepEqual(twice, [], 'no file is sent twice');
        if (compressed) assert.ok(files.sent() <= 250000, `${files.sent()} bytes sent`);
        else assert.ok(files.sent() <= 1.1 * own, `${files.sent()} bytes sent for a page of ${own}`);
      } finally {
        await context.close();
        files.stop();
      }
    }
    report(visitTitle);
  } catch (e) {
    failed = true;
    report(visitTitle, e);
  }
  // Storage refused: the table of high scores says that it is not kept.
  const tableTitle = 'Firefox with the storage refused: the high-score table says it is not kept';
  try {
    const refused = await Game.open(firefox.browser, server.url, undefined, page => page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    }));
    await refused.playUntil('title');
    const bytes = text => Array.from(text, ch => ch.charCodeAt(0));
    await refused.page.evaluate(async (a, b) => {
      await window.capitolium.writeFile('CAPI.DAT', a);
      await window.capitolium.writeFile('ASSET.DAT', b);
    }, bytes('20,105000,0,0,0,0,105000,"EQUILIBRIUM",50," 8.8"," 7.6","2",0,0,0\r\n' + '0\r\n'.repeat(20)),
       bytes(('"","","",""\r\n'.repeat(4) + '""\r\n').repeat(62)));
    await refused.playUntil('initials', {continue: ['Y']});
    await refused.type('ZZZ');
    await refused.playUntil('scores');
    const said = await refused.page.$eval('#message', m => m.hidden ? '' : m.textContent);
    assert.match(said, /These high scores cannot be kept/);
    report(tableTitle);
  } catch (e) {
    failed = true;
    report(tableTitle, e);
  }
  // Sideways with the on-screen keys the page's buttons join them and the
  // screen takes the whole height.
  const sideTitle = 'Firefox sideways with the keys: the buttons join them, the screen the whole height';
  try {
    const side = await Game.open(firefox.browser, server.url, {width: 844, height: 390, deviceScaleFactor: 1});
    await side.playUntil('title');
    if (!(await side.page.evaluate(() => document.body.classList.contains('keys-shown'))))
      await side.page.click('#keys-toggle');
    await side.page.waitForFunction(() => document.body.classList.contains('bar-keys'), {timeout: 5000});
    await side.page.waitForFunction(() => Math.abs(document.getElementById('screen').getBoundingClientRect().height - innerHeight) < 0.5,
                                    {timeout: 5000});
    const apart = await side.page.evaluate(() => {
      const s = document.getElementById('screen').getBoundingClientRect();
      return [...document.querySelectorAll('#keys button')].filter(b => b.getClientRects().length)
          .every(b => { const r = b.getBoundingClientRect(); return r.left >= s.right - 0.01 && r.width >= 44 && r.height >= 44; });
    });
    assert.equal(apart, true, 'the keys and buttons lie beside the screen, 44 px or more');
    report(sideTitle);
  } catch (e) {
    failed = true;
    report(sideTitle, e);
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
