// SPDX-License-Identifier: MIT
// The page on a phone and as an app, in headless chromium: sideways the
// page's buttons join the keys and the screen takes the whole height; upright
// the rows around the cursor are shown again at 14 CSS pixels a row or more,
// exactly as the renderer draws them; the manifest asks for landscape and
// names a maskable icon and screenshots; the install button follows the
// browser's offer.
//   node tests/web/phone_test.mjs [build-web-test]
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, startBrowser, Game, promptOf, sleep, limitRun, profileSteps } from './driver.mjs';
import { couldNotRun, stopAll, endRun } from './steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web-test'));

const watchdog = limitRun(6, 'the phone tests');

// Each step in a browser profile of its own.
const steps = profileSteps(() => chromium.browser);
const step = steps.step;

const overlaps = (a, b) => a.x < b.x + b.w - 0.01 && b.x < a.x + a.w - 0.01 &&
                           a.y < b.y + b.h - 0.01 && b.y < a.y + a.h - 0.01;

function layout(page) {
  return page.evaluate(() => {
    const box = el => { const r = el.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; };
    const shown = el => el && el.getClientRects().length > 0;
    return {
      screen: box(document.getElementById('screen')),
      keys: [...document.querySelectorAll('#keys button[data-key]')].filter(shown).map(box),
      tools: [...document.querySelectorAll('#tools button')].filter(shown).map(box),
      keysArea: box(document.getElementById('keys')),
      zoom: shown(document.getElementById('zoom-screen')) ? box(document.getElementById('zoom-screen')) : null,
      turn: shown(document.getElementById('turn')),
      viewport: {w: innerWidth, h: innerHeight},
    };
  });
}

const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const sideways = {...phone, width: 844, height: 390};

const server = await startServer(root);
const chromium = await startBrowser();
try {
  await step('sideways the page\'s buttons join the keys and the screen takes the whole height', async (browser) => {
    const game = await Game.open(browser, server.url, sideways);
    await game.playUntil('menu');
    await sleep(200);
    const l = await layout(game.page);
    assert.ok(Math.abs(l.screen.h - l.viewport.h) < 0.5, `the screen is ${l.screen.h} of ${l.viewport.h} high`);
    assert.ok(l.tools.length >= 2, 'the buttons are shown');
    for (const b of [...l.keys, ...l.tools]) {
      assert.ok(b.w >= 44 && b.h >= 44, `a button is ${b.w}x${b.h}`);
      assert.ok(!overlaps(b, l.screen), `a button covers the screen: ${JSON.stringify(b)}`);
      assert.ok(b.y >= 0 && b.y + b.h <= l.viewport.h + 0.5 && b.x + b.w <= l.viewport.w + 0.5,
                'the buttons lie inside the page');
    }
    const c = await game.compareWithRenderer();
    assert.equal(c.differ, 0, `the screen differs from the renderer's, first ${JSON.stringify(c.first)}`);
    assert.deepEqual(game.errors, []);
  });

  await step('upright the rows around the cursor are shown at 14 CSS pixels a row or more', async (browser) => {
    const game = await Game.open(browser, server.url, phone);
    let s = await game.playUntil('menu');
    await game.press('1');
    await sleep(200);
    const l = await layout(game.page);
    assert.ok(l.zoom, 'the rows are shown');
    assert.equal(l.turn, true, 'the page invites turning the phone');
    const z = await game.page.evaluate(() => Module.capPage.page.zoom);
    assert.ok(z.rowHeight >= 14, `a row is ${z.rowHeight} CSS pixels`);
    assert.ok(z.rows >= 5 && z.cols >= 40, `${z.rows} rows of ${z.cols} columns`);
    assert.ok(!overlaps(l.zoom, l.screen), 'apart from the screen');
    for (const k of l.keys) assert.ok(!overlaps(l.zoom, k), 'apart from the keys');
    // The rows hold the cursor (behind the typed "1" of ENTER SELECTION ?).
    const cursor = await game.page.evaluate(() => [Module.capPage.page.cursorRow, Module.capPage.page.cursorCol]);
    assert.ok(cursor[0] >= z.row && cursor[0] < z.row + z.rows, `row ${cursor[0]} in ${z.row}+${z.rows}`);
    assert.ok(cursor[1] >= z.col && cursor[1] < z.col + z.cols, `column ${cursor[1]} in ${z.col}+${z.cols}`);
    // Pixel for pixel the renderer's image, each pixel a whole block.
    const differ = await game.page.evaluate(() => {
      const p = Module.capPage.page, z = p.zoom;
      const view = document.getElementById('zoom-screen');
      const seen = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
      let best = Infinity;
      for (const blink of [true, false])
        for (const cursor of [true, false]) {
          const want = window.capitolium.rendered(blink, cursor);
          let differ = 0;
          for (let y = 0; y < view.height; y++)
            for (let x = 0; x < view.width; x++) {
              const sx = (z.col - 1) * 8 + Math.floor(x / z.k), sy = (z.row - 1) * 16 + Math.floor(y / z.k);
              const w = (sy * 640 + sx) * 4, s = (y * view.width + x) * 4;
              if (seen[s] !== want[w] || seen[s + 1] !== want[w + 1] || seen[s + 2] !== want[w + 2]) differ++;
            }
          best = Math.min(best, differ);
        }
      return best;
    });
    assert.equal(differ, 0, 'the zoomed rows are the renderer\'s pixels');
    // The game is the same: the typed digit and the prompt, as on any page.
    s = await game.idle();
    assert.match(s.text[22], /ENTER SELECTION \? 1/);
    // Turned, the rows go and the screen is large.
    await game.page.setViewport(sideways);
    await sleep(300);
    const turned = await layout(game.page);
    assert.equal(turned.zoom, null, 'no zoom sideways');
    assert.ok(turned.screen.h > 380);
    assert.equal(promptOf((await game.idle()).text), 'menu');
    assert.deepEqual(game.errors, []);
  });

  await step('the manifest asks for landscape and names a maskable icon and screenshots', async (browser) => {
    const page = await browser.newPage();
    await page.goto(server.url, {waitUntil: 'load'});
    const m = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]').href;
      const manifest = await (await fetch(link)).json();
      const size = async (src) => {
        const image = new Image();
        image.src = new URL(src, link).href;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      };
      const icons = [];
      for (const i of manifest.icons) icons.push({...i, real: i.type === 'image/png' ? await size(i.src) : i.sizes});
      const shots = [];
      for (const s of manifest.screenshots) shots.push({...s, real: await size(s.src)});
      return {id: manifest.id, orientation: manifest.orientation, icons, shots};
    });
    assert.equal(m.id, './');
    assert.equal(m.orientation, 'landscape');
    assert.ok(m.icons.some(i => i.purpose === 'maskable' && i.sizes === '512x512'), 'a maskable icon');
    for (const i of m.icons) assert.equal(i.real, i.sizes, `${i.src} is as large as said`);
    assert.deepEqual(m.shots.map(s => s.form_factor).sort(), ['narrow', 'wide']);
    for (const s of m.shots) assert.equal(s.real, s.sizes, `${s.src} is as large as said`);
  });

  await step('the install button appears with the browser\'s offer and makes its prompt', async (browser) => {
    const game = await Game.open(browser, server.url);
    await game.playUntil('title');
    const shown = () => game.page.$eval('#install', b => !b.hidden);
    assert.equal(await shown(), false, 'no button without an offer');
    await game.page.evaluate(() => {
      const offer = new Event('beforeinstallprompt', {cancelable: true});
      window.prompted = 0;
      offer.prompt = () => { window.prompted++; return Promise.resolve(); };
      offer.userChoice = Promise.resolve({outcome: 'accepted'});
      window.dispatchEvent(offer);
    });
    assert.equal(await shown(), true, 'the button is offered');
    await game.page.click('#install');
    assert.equal(await game.page.evaluate(() => window.prompted), 1, 'the browser\'s prompt');
    assert.equal(await shown(), false, 'one answer per offer');
    assert.equal(promptOf((await game.idle()).text), 'title', 'the game is where it was');
  });
} catch (e) {
  couldNotRun(steps, 'phone', e);
} finally {
  await stopAll({browser: chromium, server, watchdog});
}
endRun(steps, 'phone');
