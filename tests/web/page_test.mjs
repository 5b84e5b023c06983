// SPDX-License-Identifier: MIT
// The page around the game, in headless chromium: a phone played with its
// on-screen keys only, the screen's size and sharpness at common sizes and
// pixel ratios, two tabs, the page offline and a new build, storage refused,
// a missing program file, leaving with unsaved changes, the sound button.
//   node tests/web/page_test.mjs [build-web-test]
import assert from 'node:assert/strict';
import { rmSync, appendFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { startServer, startBrowser, Game, promptOf, sleep, within, limitRun, profileSteps } from './driver.mjs';
import { couldNotRun, stopAll, endRun, copyPage } from './steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '..', '..');
const root = path.resolve(process.argv[2] || path.join(source, 'build-web-test'));

const watchdog = limitRun(10, 'the page tests');

// Each step in a browser profile of its own.
const steps = profileSteps(() => chromium.browser);
const step = steps.step;

const row = (text, n) => text[n - 1];
const folders = [];
const copyOfPage = () => copyPage(root, folders);

// Where the page's parts are, in CSS pixels.
function layout(page) {
  return page.evaluate(() => {
    const box = el => { const r = el.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; };
    const keys = [...document.querySelectorAll('#keys button')]
                     .filter(b => b.offsetParent !== null).map(b => ({key: b.dataset.key, ...box(b)}));
    return {screen: box(document.getElementById('screen')), keys,
            viewport: {w: innerWidth, h: innerHeight}, fit: Module.capPage.page.fit};
  });
}

const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

// The page's notice, '' while hidden.
const noticeOf = page => page.$eval('#notice', n => n.hidden ? '' : n.innerText);

const server = await startServer(root);
const chromium = await startBrowser();
try {
  await step('sizes: the screen fills nine tenths of the side that limits it, sharp', async (browser) => {
    const page = await browser.newPage();
    const game = new Game(page);
    for (const [width, height] of [[1366, 657], [1280, 720], [1920, 1080]]) {
      for (const ratio of [1, 1.25, 2]) {
        const what = `${width}x${height} at ratio ${ratio}`;
        await page.setViewport({width, height, deviceScaleFactor: ratio});
        await page.goto(server.url, {waitUntil: 'load'});
        await game.playUntil('title');
        // The page places its screen at the next frame after a change of size.
        await page.waitForFunction(r => {
          const f = Module.capPage.page.fit, c = document.getElementById('screen').getBoundingClientRect();
          return f && devicePixelRatio === r && Math.abs(f.width - c.width * r) < 0.5;
        }, {timeout: 5000}, ratio).catch(() => {});
        const l = await layout(page);
        const s = l.screen;
        assert.ok(s.x >= 0 && s.y >= 0 && s.x + s.w <= width + 0.01 && s.y + s.h <= height + 0.01,
                  `${what}: the screen lies inside the page (${JSON.stringify(s)})`);
        const fill = Math.max(s.w / width, s.h / height);
        assert.ok(fill >= 0.9, `${what}: the screen fills ${(fill * 100).toFixed(1)} %`);
        assert.ok(Math.abs(s.w / s.h - 1.6) < 0.01, `${what}: the screen is 16:10`);
        // A whole factor of device pixels where it fills nine tenths, else
        // the next one up reduced: never stretched past that.
        const f = l.fit;
        assert.equal(f.width, Math.round(s.w * ratio), `${what}: one canvas pixel per device pixel`);
        if (!f.smooth) assert.equal(f.width, 640 * f.factor, `${what}: a whole factor`);
        else assert.ok(f.width < 640 * f.factor && f.width > 640 * (f.factor - 1), `${what}: reduced`);
        const c = await game.compareWithRenderer();
        assert.equal(c.differ, 0, `${what}: ${c.smooth ? 'smoothed' : 'whole'} pixels differ from the renderer's, first ${JSON.stringify(c.first)}`);
        assert.ok(c.checked > (c.smooth ? 150000 : 255999), `${what}: ${c.checked} pixels compared`);
      }
    }
    // Zoom and full screen change the pixel ratio or the size: the screen follows at once.
    await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
    await sleep(100);
    const before = (await layout(page)).screen;
    // Zoomed to 150 %: fewer CSS pixels, each of more device pixels.
    await page.setViewport({width: 853, height: 480, deviceScaleFactor: 1.5});
    await sleep(100);
    const zoomed = await layout(page);
    assert.ok(zoomed.screen.w < before.w * 0.9, 'the screen is placed anew at once');
    assert.equal(zoomed.fit.height, Math.round(zoomed.screen.h * 1.5));
    assert.ok(Math.max(zoomed.screen.h / 480, zoomed.screen.w / 853) >= 0.9, 'the zoomed screen fills the page');
    await page.close();
  });

  await step('a phone: on-screen keys only, from the title to the year menu of year 2', async (browser) => {
    const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
    const game = await Game.open(browser, server.url, phone);
    const page = game.page;
    let s = await game.playUntil('title');
    let l = await layout(page);
    const names = l.keys.map(k => k.key);
    for (const key of ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'Y', 'N', 'Enter',
                       'Backspace', 'Escape', ' '])
      assert.ok(names.includes(key), `the key ${JSON.stringify(key)} is shown`);
    for (const k of l.keys) {
      assert.ok(k.w >= 44 && k.h >= 44, `the key ${JSON.stringify(k.key)} is ${k.w}x${k.h}`);
      assert.ok(!overlaps(k, l.screen), `the key ${JSON.stringify(k.key)} covers the screen`);
      assert.ok(k.y + k.h <= l.viewport.h && k.x + k.w <= l.viewport.w, 'the keys lie inside the page');
    }
    assert.ok(l.screen.w >= 389, `the screen takes the phone's width (${l.screen.w})`);
    const tap = async (key) => {
      const k = (await layout(page)).keys.find(b => b.key === key);
      await page.touchscreen.tap(k.x + k.w / 2, k.y + k.h / 2);
    };
    // A tap on the screen itself goes on from the title.
    await page.touchscreen.tap(l.screen.x + l.screen.w / 2, l.screen.y + l.screen.h / 2);
    s = await game.idle();
    assert.equal(promptOf(s.text), 'continue');
    const answers = {continue: ['N'], monitor: ['2'], menu: ['4', 'Enter'], sell: ['N', 'Enter'],
                     page: ['N', 'Enter'], wager: ['N', 'Enter'], fortunet: [' '], anykey: [' ']};
    let year2 = false, tried = false;
    for (let i = 0; i < 60 && !year2; i++) {
      s = await game.idle();
      const p = promptOf(s.text);
      if (p === 'menu' && /4\. ADVANCE TO YEAR {2}3 /.test(row(s.text, 17))) year2 = true;
      else if (p === 'menu' && !tried) {
        tried = true;
        // Buy the first offer with typed digits, a wrong one taken back.
        for (const key of ['1', '9', 'Backspace', 'Enter']) await tap(key);
        await sleep(200);
        s = await game.idle();
        if (/^ {2}105000 /.test(row(s.text, 2))) for (const key of ['2', 'Enter']) await tap(key);
      } else {
        assert.ok(answers[p], `a screen the phone player does not know:\n${s.text.join('\n')}`);
        for (const key of answers[p]) await tap(key);
      }
      await sleep(50);
    }
    assert.ok(year2, 'the year menu of year 2');
    assert.equal(await page.evaluate(() => document.getElementById('continue-key').disabled), true,
                 'the continue key rests at the year menu');
    const c = await game.compareWithRenderer();
    assert.equal(c.differ, 0, `the phone's screen differs from the renderer's, first ${JSON.stringify(c.first)}`);
    // Turned sideways the keys go beside the screen, still clear of it.
    await page.setViewport({...phone, width: 844, height: 390});
    await sleep(200);
    l = await layout(page);
    for (const k of l.keys) {
      assert.ok(k.w >= 44 && k.h >= 44, `sideways, the key ${JSON.stringify(k.key)} is ${k.w}x${k.h}`);
      assert.ok(!overlaps(k, l.screen), `sideways, the key ${JSON.stringify(k.key)} covers the screen`);
      assert.ok(k.y + k.h <= l.viewport.h + 0.5, `sideways, the key ${JSON.stringify(k.key)} lies inside the page`);
    }
    assert.ok(l.screen.h >= 0.75 * l.viewport.h, `sideways the screen is ${l.screen.h} high`);
    assert.deepEqual(game.errors, []);
    await page.close();
  });

  await step('the loading line shows until the title is drawn', async (browser) => {
    // The program file is held back while the page is looked at.
    let release, asked, page;
    const released = new Promise(resolve => { release = resolve; });
    const requested = new Promise(resolve => { asked = resolve; });
    const holdProgram = async p => {
      page = p;
      await p.setRequestInterception(true);
      p.on('request', request => {
        if (!new URL(request.url()).pathname.endsWith('.wasm')) return request.continue();
        asked();
        released.then(() => request.continue());
      });
    };
    const loading = () => page.evaluate(() => {
      const line = document.getElementById('loading');
      return {shown: getComputedStyle(line).display !== 'none', text: line.textContent,
              started: document.body.classList.contains('started')};
    });
    const opening = Game.open(browser, server.url, undefined, holdProgram);
    try {
      await within(30000, requested, 'the page asking for its program');
      // (The program is asked for from the page's head, before its body is there.)
      await page.waitForSelector('#loading');
      assert.deepEqual(await loading(), {shown: true, text: 'Loading CAPITOLIUM\u2026', started: false});
    } finally {
      release();
    }
    const game = await opening;
    const s = await game.playUntil('title');
    assert.ok(s.frames > 0, 'the title is drawn');
    assert.equal((await loading()).shown, false, 'the loading line is gone with the title');
    assert.deepEqual(game.errors, []);
    await page.close();
  });

  await step('an on-screen key held down repeats, and stops when let go', async (browser) => {
    const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
    const game = await Game.open(browser, server.url, phone);
    const page = game.page;
    await game.playUntil('menu');
    // Backspace on the empty answer: the game stays where it is.
    const k = (await layout(page)).keys.find(b => b.key === 'Backspace');
    const sent = () => page.evaluate(() => Module.capPage.page.keyTimes.length);
    await page.evaluate(() => { Module.capPage.page.keyTimes.length = 0; });
    const touch = await page.touchscreen.touchStart(k.x + k.w / 2, k.y + k.h / 2);
    const end = Date.now() + 10000;
    while (await sent() < 4) {
      if (Date.now() > end) throw new Error(`held for 10 s, the key was sent ${await sent()} time(s)`);
      await sleep(20);
    }
    await touch.end();
    const letGo = await sent();
    await sleep(1000); // twice the wait before a held key repeats
    assert.equal(await sent(), letGo, 'the key went on after it was let go');
    const s = await game.idle();
    assert.equal(promptOf(s.text), 'menu');
    assert.deepEqual(game.errors, []);
    await page.close();
  });

  await step('two tabs: one keeps the files, the other asks to take over, and no save is lost', async (browser) => {
    const a = await Game.open(browser, server.url);
    await a.playUntil('menu');
    const b = await Game.open(browser, server.url);
    await b.page.waitForSelector('#other-tab:not([hidden])', {timeout: 10000});
    // (Its title is drawn; the game takes no key before the question is answered.)
    assert.ok(await b.page.evaluate(() => Module.capPage.page.waits <= 1), 'the second tab waits');
    // The first tab saves while the second one waits.
    let s = await a.press('6');
    assert.equal(s.ended.kept, true);
    const saved = await a.page.evaluate(() => window.capitolium.readFile('CAPI.DAT'));
    // The second tab takes over: it finds that saved game.
    await b.page.click('#take-over');
    s = await b.playUntil('continue');
    s = await b.press('Y');
    s = await b.playUntil('menu');
    assert.deepEqual(await b.page.evaluate(() => window.capitolium.readFile('CAPI.DAT')), saved);
    // A third tab, opened now, takes over from the second: the second says
    // so and keeps nothing more, whatever it plays.
    const c = await Game.open(browser, server.url);
    await c.page.waitForSelector('#other-tab:not([hidden])', {timeout: 10000});
    await c.page.click('#take-over');
    await c.playUntil('title');
    await b.page.waitForFunction(() => !Module.capPage.page.owner, {timeout: 5000});
    assert.match(await noticeOf(b.page), /OPEN IN ANOTHER TAB/);
    // The third saves a game of its own...
    await c.playUntil('menu');
    await c.press('1', 'Enter');
    s = await c.playUntil('menu');
    const sheet = s.text.slice(0, 3);
    s = await c.press('6');
    assert.equal(s.ended.kept, true);
    // ...and the second plays its whole game on and saves it: nothing of it is written.
    await b.page.focus('#screen');
    await b.press('4', 'Enter');
    s = await b.playUntil('menu');
    s = await b.press('6');
    assert.equal(s.ended.kept, false);
    assert.match(await noticeOf(b.page), /COULD NOT BE KEPT/);
    await a.page.close();
    await b.page.close();
    await c.reload();
    s = await c.playUntil('continue');
    s = await c.press('Y');
    s = await c.playUntil('menu');
    assert.deepEqual(s.text.slice(0, 3), sheet, 'the third tab\'s save is the one kept');
    await c.page.close();
  });

  await step('without Web Locks the tabs agree through a broadcast channel', async (browser) => {
    const noLocks = page => page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});
    });
    const a = await Game.open(browser, server.url, undefined, noLocks);
    await a.playUntil('title');
    const b = await Game.open(browser, server.url, undefined, noLocks);
    await b.page.waitForSelector('#other-tab:not([hidden])', {timeout: 10000});
    await b.page.click('#take-over');
    await b.playUntil('title');
    await a.page.waitForFunction(() => !Module.capPage.page.owner, {timeout: 5000});
    assert.match(await noticeOf(a.page), /OPEN IN ANOTHER TAB/);
    assert.equal(await b.page.evaluate(() => Module.capPage.page.owner), true);
  });

  await step('leaving a game under way asks first; after "6" it does not', async (browser) => {
    const game = await Game.open(browser, server.url);
    await game.playUntil('menu', {continue: ['N']});
    const asked = [];
    game.page.on('dialog', d => { asked.push(d.type()); d.dismiss(); });
    await game.page.keyboard.press('4'); // a gesture on the page: the browser asks only then
    await game.page.keyboard.press('Backspace');
    await game.idle();
    await game.page.evaluate(() => location.reload()).catch(() => {});
    await sleep(500);
    assert.deepEqual(asked, ['beforeunload']);
    assert.equal(promptOf((await game.idle()).text), 'menu', 'the game is still there');
    await game.press('6');
    await game.reload();
    assert.deepEqual(asked, ['beforeunload']);
    await game.page.close();
  });

  await step('storage refused is said at the title, and "6" says nothing was kept', async (browser) => {
    const refuse = page => page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    });
    const game = await Game.open(browser, server.url, undefined, refuse);
    await game.playUntil('title');
    const said = await game.page.$eval('#message', m => m.hidden ? '' : m.innerText);
    assert.match(said, /refuses the page its storage/);
    assert.match(said, /no saved game and no high score can be kept/);
    const l = await layout(game.page);
    const m = await game.page.$eval('#message', e => { const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; });
    assert.ok(!overlaps(m, l.screen), 'the words lie outside the game\'s screen');
    await game.playUntil('menu');
    const s = await game.press('6');
    assert.equal(s.ended.kept, false);
    assert.match(await noticeOf(game.page), /THE GAME COULD NOT BE KEPT/);
    await game.page.close();
  });

  await step('one file that cannot be read is told alone; later saves are kept', async (browser) => {
    const game = await Game.open(browser, server.url);
    await game.playUntil('title');
    await game.page.evaluate(() => window.capitolium.writeFile('SCARE', [1, 2, 3]));
    const failRead = page => page.evaluateOnNewDocument(() => {
      const get = IDBObjectStore.prototype.get;
      IDBObjectStore.prototype.get = function (key) {
        if (String(key).endsWith('/SCARE')) throw new DOMException('unreadable', 'DataError');
        return get.call(this, key);
      };
    });
    await game.page.close();
    const again = await Game.open(browser, server.url, undefined, failRead);
    await again.playUntil('title');
    const said = await again.page.$eval('#message', m => m.innerText);
    assert.match(said, /SCARE could not be read/);
    assert.doesNotMatch(said, /CAPI\.DAT|ASSET\.DAT|refuses/);
    await again.playUntil('menu');
    const s = await again.press('6');
    assert.equal(s.ended.kept, true);
    assert.match(await noticeOf(again.page), /THE GAME IS SAVED/);
    await again.page.close();
  });

  await step('a save writes only the files it changed, and deletes none', async (browser) => {
    const game = await Game.open(browser, server.url);
    await game.playUntil('menu');
    // Meanwhile something else keeps a high-score file for the page.
    const stored = () => game.page.evaluate(() => new Promise((resolve, reject) => {
      const r = indexedDB.open('/capitolium');
      r.onerror = () => reject(r.error);
      r.onsuccess = () => {
        const all = r.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAll();
        all.onsuccess = () => resolve(Object.fromEntries(
            all.result.filter(e => e.contents).map(e => [e.contents.length, Array.from(e.contents.slice(0, 4))])));
      };
    }));
    await game.page.evaluate(() => new Promise((resolve, reject) => {
      const r = indexedDB.open('/capitolium');
      r.onsuccess = () => {
        const t = r.result.transaction('FILE_DATA', 'readwrite');
        t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206,
                                        contents: new Uint8Array([9, 8, 7, 6, 5])}, '/capitolium/SCARE');
        t.oncomplete = resolve;
        t.onerror = () => reject(t.error);
      };
    }));
    const s = await game.press('6');
    assert.equal(s.ended.kept, true);
    const files = await stored();
    assert.deepEqual(files[5], [9, 8, 7, 6], 'the high-score file nobody here changed is as it was');
    assert.equal(Object.keys(files).length, 3, 'CAPI.DAT, ASSET.DAT and that file');
  });

  await step('offline: a reload plays from the page\'s cache; a new build is picked up', async (browser) => {
    const folder = copyOfPage();
    const own = await startServer(folder);
    const game = await Game.open(browser, own.url);
    await game.playUntil('title');
    await game.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await game.page.waitForFunction(async (browser) => {
      const names = await caches.keys();
      return names.length > 0 && (await (await caches.open(names[0])).keys()).length >= 4;
    }, {timeout: 10000});
    // A new build: another program file, its new version in the page.
    appendFileSync(path.join(folder, 'capitolium.js'), '\nwindow.capBuildMark = "second";\n');
    execFileSync('cmake', [`-DSRC=${path.join(source, 'src/frontend/web')}`, `-DOUT=${folder}`,
                           '-P', path.join(source, 'cmake/web_stamp.cmake')]);
    await game.reload();
    await game.playUntil('title');
    assert.equal(await game.page.evaluate(() => window.capBuildMark), 'second', 'the new build runs');
    await game.page.waitForFunction(async (browser) => {
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).keys())
                                       .some(r => r.url.includes(Module.capVersion));
    }, {timeout: 10000});
    own.stop();
    await sleep(200);
    await game.reload();
    const s = await game.playUntil('title');
    assert.match(row(s.text, 15), /RELEASE 1\.1/);
    assert.equal(await game.page.evaluate(() => window.capBuildMark), 'second');
    await game.playUntil('menu');
    assert.deepEqual(game.errors, []);
    await game.page.close();
  });

  await step('a missing or broken program file, or the page opened from disk, is told', async (browser) => {
    const missing = copyOfPage();
    rmSync(path.join(missing, 'capitolium.wasm'));
    const broken = copyOfPage();
    appendFileSync(path.join(broken, 'capitolium.wasm'), 'not a program');
    const cases = [
      ['missing', missing, /COULD NOT START[\s\S]*could not be loaded/],
      ['broken', broken, /COULD NOT START[\s\S]*(CompileError|compile)/i],
    ];
    for (const [what, folder, expected] of cases) {
      const own = await startServer(folder);
      const page = await browser.newPage();
      await page.goto(own.url, {waitUntil: 'load'});
      await page.waitForSelector('#notice:not([hidden])', {timeout: 10000});
      assert.match(await noticeOf(page), expected, what);
      await page.close();
      own.stop();
    }
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(root, 'index.html')).href, {waitUntil: 'load'});
    await page.waitForSelector('#notice:not([hidden])', {timeout: 10000});
    assert.match(await noticeOf(page), /python3 -m http\.server --bind 127\.0\.0\.1/);
    await page.close();
  });

  await step('the sound button: labelled, reached with Tab, muted no sound is made, kept after a reload', async (browser) => {
    // Counts the sound contexts the page makes (each one the browser's sound stream).
    const countContexts = page => page.evaluateOnNewDocument(() => {
      window.contextsMade = 0;
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...args) { super(...args); window.contextsMade++; }
      };
    });
    const game = await Game.open(browser, server.url, undefined, countContexts);
    await game.playUntil('title');
    const button = () => game.page.$eval('#mute', b => {
      const r = b.getBoundingClientRect();
      return {label: b.getAttribute('aria-label'), pressed: b.getAttribute('aria-pressed'),
              title: b.title, shown: r.width >= 24 && r.height >= 24 && !b.hidden};
    });
    assert.deepEqual(await button(), {label: 'Mute', pressed: 'false',
                                      title: 'Sound on (press to mute)', shown: true});
    // Tab leaves the game's screen for the page's buttons; Enter presses the one reached.
    let reached = false;
    for (let i = 0; i < 10 && !reached; i++) {
      await game.page.keyboard.press('Tab');
      reached = await game.page.evaluate(() => document.activeElement.id === 'mute');
    }
    assert.ok(reached, 'Tab never reaches the sound button');
    await game.page.keyboard.press('Enter');
    assert.deepEqual(await button(), {label: 'Mute', pressed: 'true',
                                      title: 'Sound off (press for sound)', shown: true});
    assert.equal(promptOf((await game.idle()).text), 'title', 'the game saw no key');
    // Muted, keys and tones make no sound context, and a tone still takes its time.
    const muted = async () => {
      const s = await game.press(' ');
      assert.equal(promptOf(s.text), 'continue');
      const ms = await game.page.evaluate(async () => {
        const t = performance.now();
        await Module.capPage.tone(440, 0.3, 0.25, 0.004);
        return performance.now() - t;
      });
      assert.ok(ms >= 290, `a muted tone took ${ms} ms`);
      assert.equal(await game.page.evaluate(() => window.contextsMade), 0, 'a sound context was made');
      assert.equal(await game.page.evaluate(() => window.capitolium.page.audio), 'none');
    };
    await muted();
    // The choice is the page's own, kept for the next visit.
    await game.reload();
    await game.playUntil('title');
    assert.equal((await button()).pressed, 'true', 'the mute was forgotten');
    await muted();
    // Pressed again the sound is back with the next tone, and that too is kept.
    await game.page.click('#mute');
    assert.equal((await button()).pressed, 'false');
    assert.equal(await game.page.evaluate(() => window.contextsMade), 0, 'a sound context before a tone');
    await game.page.evaluate(() => Module.capPage.tone(440, 0.05, 0.25, 0.004));
    assert.equal(await game.page.evaluate(() => window.contextsMade), 1, 'no sound once unmuted');
    await game.reload();
    await game.playUntil('title');
    assert.equal((await button()).pressed, 'false');
    await game.page.close();
  });

  await step('the page names itself: description, icon, manifest of an app', async (browser) => {
    const page = await browser.newPage();
    await page.goto(server.url, {waitUntil: 'load'});
    const head = await page.evaluate(async (browser) => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const icon = await fetch(document.querySelector('link[rel=icon][type="image/png"]').href);
      return {description: document.querySelector('meta[name=description]').content, manifest,
              icon: icon.ok && icon.headers.get('content-type'),
              noscript: document.querySelector('noscript').textContent};
    });
    assert.match(head.description, /CAPITOLIUM/);
    assert.equal(head.manifest.display, 'standalone');
    assert.ok(head.manifest.icons.some(i => i.sizes === '512x512'));
    assert.equal(head.icon, 'image/png');
    assert.match(head.noscript, /JavaScript/);
    await page.close();
  });
} catch (e) {
  couldNotRun(steps, 'page', e);
} finally {
  await stopAll({browser: chromium, server, folders, watchdog});
}
endRun(steps, 'page');
