// SPDX-License-Identifier: MIT
// The page as it is served and what it says about it, in headless chromium:
// a host over plain HTTP told on the bar, the bytes of a first visit (plain
// and precompressed), a new build announced only outside a game, the page
// opened from disk or without JavaScript, the notes about the storage (a
// table of high scores that cannot be kept, a read failure mended by a save).
//   node tests/web/hosting_test.mjs [build-web-test]
import assert from 'node:assert/strict';
import { appendFileSync, statSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { startServer, startFileServer, startBrowser, Game, promptOf, within, limitRun, kPlainHost,
         profileSteps } from './driver.mjs';
import { couldNotRun, stopAll, endRun, copyPage } from './steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '..', '..');
const root = path.resolve(process.argv[2] || path.join(source, 'build-web-test'));

const watchdog = limitRun(8, 'the hosting tests');

// Each step in a browser profile of its own.
const steps = profileSteps(() => chromium.browser);
const step = steps.step;

const folders = [];
const copyOfPage = () => copyPage(root, folders);

const said = page => page.$eval('#message', m => m.hidden ? '' : m.innerText);
const noticeOf = page => page.$eval('#notice', n => n.hidden ? '' : n.innerText);
const bytes = text => Array.from(text, ch => ch.charCodeAt(0));
// A saved game in its last year with nothing held: continuing it ends it.
const kLastYear = '20,105000,0,0,0,0,105000,"EQUILIBRIUM",50," 8.8"," 7.6","2",0,0,0\r\n' +
                  '0\r\n'.repeat(20);
const kNoAssets = ('"","","",""\r\n'.repeat(4) + '""\r\n').repeat(62);

// Until the service worker keeps the page's five files.
const kept = page => page.waitForFunction(async () => {
  const names = await caches.keys();
  return names.length > 0 && (await (await caches.open(names[0])).keys()).length >= 5;
}, {timeout: 20000, polling: 100});

const server = await startServer(root);
const chromium = await startBrowser();
try {
  await step('over plain HTTP from another host the bar says what is lost and how to get it', async (browser) => {
    const url = server.url.replace('127.0.0.1', kPlainHost);
    const game = await Game.open(browser, url);
    await game.playUntil('title');
    const words = await said(game.page);
    assert.match(words, /plain HTTP/);
    assert.match(words, /install/);
    assert.match(words, /offline/);
    assert.match(words, /one tab/);
    assert.match(words, /HTTPS/);
    assert.match(words, /localhost/);
    assert.equal(await game.page.evaluate(() => window.isSecureContext), false);
    // The game plays on, its files kept.
    await game.playUntil('menu');
    const s = await game.press('6');
    assert.equal(s.ended.kept, true);
    assert.deepEqual(game.errors, []);
    // On this machine's own address nothing of it is said.
    const local = await Game.open(browser, server.url);
    await local.playUntil('title');
    assert.doesNotMatch(await said(local.page), /plain HTTP/);
  });

  await step('a first visit fetches each file once: plain, and precompressed within 250 kB', async (browser) => {
    const own = ['index.html', 'capitolium.js', 'capitolium.wasm', 'manifest.webmanifest', 'icon.svg']
                    .reduce((sum, f) => sum + statSync(path.join(root, f)).size, 0);
    for (const compressed of [false, true]) {
      const files = await startFileServer(root, {compressed});
      const context = await browser.browser().createBrowserContext();
      try {
        const game = await Game.open(context, files.url);
        await game.playUntil('title');
        await kept(game.page);
        const sent = files.sent();
        const twice = files.requests.filter(r => r.status === 200 && r.path !== '/')
                          .map(r => r.path).filter((p, i, all) => all.indexOf(p) !== i);
        assert.deepEqual(twice, [], 'no file is sent twice');
        if (compressed) {
          assert.ok(sent <= 250000, `${sent} bytes sent`);
          for (const r of files.requests.filter(r => /\.(js|wasm)$/.test(r.path)))
            assert.equal(r.encoding, 'br', `${r.path} goes precompressed`);
        } else {
          assert.ok(sent <= 1.1 * own, `${sent} bytes sent for a page of ${own}`);
        }
        // Offline, the kept files play the game.
        files.stop();
        await game.reload();
        await game.playUntil('menu');
        assert.deepEqual(game.errors, []);
      } finally {
        await context.close();
        files.stop();
      }
    }
  });

  await step('a new build is announced with a reload button, never in the middle of a game', async (browser) => {
    const folder = copyOfPage();
    const own = await startServer(folder);
    const game = await Game.open(browser, own.url);
    await game.playUntil('title');
    await kept(game.page);
    await game.playUntil('menu');
    appendFileSync(path.join(folder, 'capitolium.js'), '\nwindow.capBuildMark = "second";\n');
    execFileSync('cmake', [`-DSRC=${path.join(source, 'src/frontend/web')}`, `-DOUT=${folder}`,
                           '-P', path.join(source, 'cmake/web_stamp.cmake')]);
    await game.page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
    await game.page.waitForFunction(() => Module.capPage.page.newVersion, {timeout: 20000});
    const offer = () => game.page.$eval('#reload-new', b => !b.hidden);
    assert.equal(await offer(), false, 'no offer while a game is under way');
    assert.doesNotMatch(await said(game.page), /new version/);
    let s = await game.press('1', 'Enter');
    assert.equal(promptOf(s.text), 'menu', 'the game plays on in the old build');
    s = await game.press('6');
    assert.equal(s.ended.kept, true);
    assert.match(await said(game.page), /A new version of the game is ready/);
    assert.equal(await offer(), true, 'offered once the game is saved');
    await Promise.all([game.page.waitForNavigation({waitUntil: 'load'}), game.page.click('#reload-new')]);
    await game.playUntil('title');
    assert.equal(await game.page.evaluate(() => window.capBuildMark), 'second', 'the new build runs');
    assert.doesNotMatch(await said(game.page), /new version/);
    own.stop();
  });

  await step('opened from disk, the page says how to serve it, once, with no reload button', async (browser) => {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(root, 'index.html')).href, {waitUntil: 'load'});
    await page.waitForSelector('#notice:not([hidden])', {timeout: 10000});
    const text = await noticeOf(page);
    assert.match(text, /python3 -m http\.server --bind 127\.0\.0\.1 -d build-web/);
    assert.equal(text.match(/file on disk/g).length, 1, `said once: ${text}`);
    assert.equal(await page.$eval('#notice button', b => b.offsetParent === null), true,
                 'no reload button');
  });

  await step('without JavaScript the noscript message stands alone', async (browser) => {
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(server.url, {waitUntil: 'load'});
    const seen = await page.evaluate(() => ({
      shown: [...document.querySelectorAll('#loading, #keys-toggle, #full-screen, #screen')]
                 .filter(e => e.getClientRects().length > 0).map(e => e.id),
      message: document.querySelector('noscript .dialog') &&
               document.querySelector('noscript .dialog').getClientRects().length > 0,
    }));
    assert.deepEqual(seen.shown, [], 'nothing else of the page shows');
    assert.equal(seen.message, true, 'the message shows');
  });

  await step('storage refused: the table of high scores says that it is not kept', async (browser) => {
    const refuse = page => page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    });
    const game = await Game.open(browser, server.url, undefined, refuse);
    await game.playUntil('title');
    await game.page.evaluate(async (a, b) => {
      await window.capitolium.writeFile('CAPI.DAT', a);
      await window.capitolium.writeFile('ASSET.DAT', b);
    }, bytes(kLastYear), bytes(kNoAssets));
    await game.playUntil('initials', {continue: ['Y']});
    await game.type('ZZZ');
    const s = await game.playUntil('scores');
    assert.match(s.text.slice(8, 18).join('\n'), /ZZZ/);
    assert.match(await said(game.page), /These high scores cannot be kept: this browser refuses the page its storage/);
    // A new game: the note goes with the table.
    await game.press(' ');
    await game.playUntil('title');
    assert.doesNotMatch(await said(game.page), /These high scores/);
  });

  await step('a saved game that could not be read is no longer told once a save succeeds', async (browser) => {
    const first = await Game.open(browser, server.url);
    await first.playUntil('menu');
    await first.press('6');
    await first.page.close();
    const failRead = page => page.evaluateOnNewDocument(() => {
      const get = IDBObjectStore.prototype.get;
      IDBObjectStore.prototype.get = function (key) {
        if (String(key).endsWith('/CAPI.DAT')) throw new DOMException('unreadable', 'DataError');
        return get.call(this, key);
      };
    });
    const game = await Game.open(browser, server.url, undefined, failRead);
    await game.playUntil('title');
    await game.page.waitForFunction(() => /CAPI\.DAT could not be read/.test(document.getElementById('message').innerText),
                                    {timeout: 10000});
    await game.playUntil('menu', {continue: ['N']});
    const s = await game.press('6');
    assert.equal(s.ended.kept, true);
    assert.doesNotMatch(await said(game.page), /could not be read|left as it is/);
  });
} catch (e) {
  couldNotRun(steps, 'hosting', e);
} finally {
  await stopAll({browser: chromium, server, folders, watchdog});
}
endRun(steps, 'hosting');
