// SPDX-License-Identifier: MIT
// The web page in a real browser (headless chromium): the game played from
// the title to year 2 with a purchase, saved and continued after a reload, the
// canvas compared pixel for pixel with the renderer's image of the same
// screen, a high score kept across reloads, Esc, a damaged saved game, sound.
//   node tests/web/web_test.mjs [build-web]
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, startBrowser, Game, promptOf, sleep, kViewport, limitRun } from './driver.mjs';
import { plainSteps, couldNotRun, stopAll, endRun } from './steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web-test'));

const watchdog = limitRun(10, 'the browser tests');

// A failed step ends the run: each builds on the one before.
const steps = plainSteps({stopAtFailure: true});
const step = steps.step;

const row = (text, n) => text[n - 1];
const latin1 = bytes => String.fromCharCode(...bytes);

async function expectSameAsRenderer(game, what) {
  const c = await game.compareWithRenderer();
  assert.equal(c.scale, 2, `${what}: the 640x400 screen is shown twice its size in a 1300x860 page`);
  assert.equal(c.differ, 0, `${what}: pixels differ from the renderer's, first ${JSON.stringify(c.first)}`);
  const hex = '#' + c.margin.map(v => v.toString(16).padStart(2, '0')).join('');
  assert.equal(hex, c.border, `${what}: the margin is in the border colour`);
}

// The cursor of a typed answer is drawn in both of its phases, in turn.
async function expectBlinkingCursor(game, what) {
  const phases = new Set();
  for (let i = 0; i < 20 && phases.size < 2; i++) {
    const c = await game.compareWithRenderer();
    assert.equal(c.differ, 0, `${what}: pixels differ from the renderer's`);
    phases.add(c.cursor);
    await sleep(40);
  }
  assert.equal(phases.size, 2, `${what}: the cursor blinks`);
}

// Record the oscillators the page makes, to see the tones it plays.
async function recordTones(page) {
  await page.evaluateOnNewDocument(() => {
    window.tonesMade = [];
    const make = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function () {
      const o = make.call(this);
      const start = o.start.bind(o);
      o.start = (when) => {
        window.tonesMade.push({type: o.type, frequency: o.frequency.value, when});
        start(when);
      };
      return o;
    };
  });
}

// The page wakes the game this much before a tone ends, so that the next one
// is queued while it sounds.
const kToneLeadMs = 100;

async function timeTone(game, frequency, seconds) {
  return game.page.evaluate(async (frequency, seconds) => {
    const made = window.tonesMade.length;
    const t = performance.now();
    await Module.capPage.tone(frequency, seconds, 0.25, 0.004);
    return {ms: performance.now() - t, tones: window.tonesMade.slice(made)};
  }, frequency, seconds);
}

const server = await startServer(root);
const chromium = await startBrowser();
try {
  let game;
  let sheet;

  await step('the title screen is drawn whole, the page has the keyboard', async () => {
    const page = await chromium.browser.newPage();
    await recordTones(page);
    await page.setViewport(kViewport);
    game = new Game(page);
    await page.goto(server.url, {waitUntil: 'load'});
    const text = await game.text();
    assert.equal(promptOf(text), 'title');
    assert.match(row(text, 15), /^ {33}RELEASE 1\.1 {36}$/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await expectSameAsRenderer(game, 'title');
  });

  await step('tones before the first key are silences of their length', async () => {
    assert.equal(await game.page.evaluate(() => window.capitolium.page.audio), 'none');
    const t = await timeTone(game, 440, 0.2);
    assert.ok(t.ms >= 195 - kToneLeadMs, `waited ${t.ms} ms`);
    assert.deepEqual(t.tones, []);
  });

  await step('the browser keeps its own keys, and a click gives the page the keyboard', async () => {
    // None of these counts as the game's "any key".
    for (const key of ['F6', 'F12', 'Tab']) {
      await game.page.keyboard.press(key);
      await game.page.focus('#screen');
    }
    for (const chord of [['Control', 'f'], ['Alt', 'd'], ['Control', 'Shift', 'i']]) {
      for (const k of chord) await game.page.keyboard.down(k);
      for (const k of chord.reverse()) await game.page.keyboard.up(k);
    }
    await sleep(100);
    assert.equal(promptOf((await game.idle()).text), 'title');
    assert.equal(await game.page.evaluate(() => window.capitolium.page.audio), 'none');
    await game.page.evaluate(() => document.activeElement.blur());
    assert.notEqual(await game.page.evaluate(() => document.activeElement.id), 'screen');
    const box = await game.page.$eval('#screen', c => {
      const r = c.getBoundingClientRect();
      return {x: r.x + 5, y: r.y + 5};
    });
    await game.page.mouse.click(box.x, box.y);
    assert.equal(await game.page.evaluate(() => document.activeElement.id), 'screen');
  });

  await step('a key (Space here) leaves the title and the keyboard stays with the page', async () => {
    const s = await game.press(' ');
    assert.equal(promptOf(s.text), 'continue');
    assert.equal(await game.page.evaluate(() => document.activeElement.id), 'screen');
  });

  await step('the first tone after a key starts the sound; tones are square waves of their length', async () => {
    assert.equal(await game.page.evaluate(() => window.capitolium.page.audio), 'none',
                 'a key alone starts no sound');
    const t = await timeTone(game, 12767, 0.3);
    const state = await game.page.evaluate(() => window.capitolium.page.audio);
    assert.notEqual(state, 'none', 'the first tone after a key starts the sound');
    if (state === 'running') {
      assert.ok(t.ms >= 290 - kToneLeadMs && t.ms < 1500, `waited ${t.ms} ms`);
      assert.equal(t.tones.length, 1);
      assert.equal(t.tones[0].type, 'square');
      assert.equal(t.tones[0].frequency, 12767);
      const silence = await timeTone(game, 0, 0.2);
      assert.ok(silence.ms >= 190 - kToneLeadMs, `a pause waited ${silence.ms} ms`);
      assert.deepEqual(silence.tones, []);
      // After a second and a half of silence the sound sleeps; the next tone wakes it.
      await sleep(1800);
      assert.equal(await game.page.evaluate(() => window.capitolium.page.audio), 'suspended');
      const woken = await timeTone(game, 440, 0.1);
      assert.equal(woken.tones.length, 1, 'the tone after the sleep sounds');
      assert.equal(await game.page.evaluate(() => window.capitolium.page.audio), 'running');
    } else {
      console.log(`# the browser's sound stays ${state}: tones are timed silences`);
    }
  });

  await step('a new game reaches the year menu of year 1 and a purchase lowers the cash', async () => {
    let s = await game.press('N');
    assert.equal(promptOf(s.text), 'monitor');
    s = await game.press('2');
    assert.equal(promptOf(s.text), 'menu');
    assert.match(row(s.text, 17), /4\. ADVANCE TO YEAR {2}2 /);
    assert.match(row(s.text, 2), /^ {2}105000 /);
    const cells = await game.page.evaluate(() => window.capitolium.screenCells());
    assert.deepEqual(cells[16][9], ['4'.charCodeAt(0), 15, 1], 'white on blue on a colour monitor');
    for (const offer of ['1', '2', '3']) {
      s = await game.playUntil('menu');
      if (!/^ {2}105000 /.test(row(s.text, 2))) break;
      await game.press(offer, 'Enter');
    }
    s = await game.playUntil('menu');
    assert.doesNotMatch(row(s.text, 2), /^ {2}105000 /, 'an offer was bought');
    sheet = s.text.slice(0, 3);
    await expectSameAsRenderer(game, 'year menu of year 1');
    await expectBlinkingCursor(game, 'year menu of year 1');
  });

  await step('a hidden page sleeps; shown again, its cursor blinks', async () => {
    const waits = () => game.page.evaluate(() => window.capitolium.page.waits);
    const other = await chromium.browser.newPage();
    await other.bringToFront();
    await sleep(300);
    assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
    const hidden = await waits();
    await sleep(1000);
    assert.equal(await waits(), hidden, 'no wake while hidden');
    assert.notEqual(await game.page.evaluate(() => window.capitolium.page.audio), 'running',
                    'no sound while hidden');
    await other.close();
    await game.page.bringToFront();
    await sleep(300);
    const shown = await waits();
    await sleep(1000);
    assert.ok(await waits() - shown >= 4, 'the cursor blinks again');
    await expectBlinkingCursor(game, 'year menu shown again');
  });

  await step('"6" saves, and the page says how to continue', async () => {
    const s = await game.press('6');
    assert.ok(s.ended, 'the game has ended');
    assert.equal(s.ended.saved, true);
    const notice = await game.page.$eval('#notice', n => n.hidden ? '' : n.innerText);
    assert.match(notice, /THE GAME IS SAVED/);
    assert.match(notice, /reload the page and answer Y/);
    const saved = await game.page.evaluate(() => window.capitolium.readFile('CAPI.DAT'));
    assert.match(latin1(saved), /^1,\d+/);
    assert.equal(latin1(await game.page.evaluate(() => window.capitolium.readFile('ASSET.DAT')))
                     .split('\r\n').length - 1, 310);
  });

  await step('after a reload "Y" continues in year 1 with the same balance sheet', async () => {
    // The page's button has the keyboard now: Enter reloads.
    await Promise.all([game.page.waitForNavigation({waitUntil: 'load'}),
                       game.page.keyboard.press('Enter')]);
    let s = await game.playUntil('continue');
    s = await game.press('Y');
    s = await game.playUntil('menu');
    assert.match(row(s.text, 17), /4\. ADVANCE TO YEAR {2}2 /);
    assert.deepEqual(s.text.slice(0, 3), sheet);
  });

  await step('"4" and Ctrl+J (Enter, as in a terminal) lead through the FORTUNET to year 2', async () => {
    await game.page.keyboard.press('4');
    await game.page.keyboard.down('Control');
    await game.page.keyboard.press('j');
    await game.page.keyboard.up('Control');
    let s = await game.playUntil('fortunet');
    assert.match(row(s.text, 2), /FORTUNET/);
    await expectSameAsRenderer(game, 'FORTUNET');
    s = await game.playUntil('menu');
    assert.match(row(s.text, 17), /4\. ADVANCE TO YEAR {2}3 /);
    await expectSameAsRenderer(game, 'year menu of year 2');
  });

  await step('a refused key rings: a square wave of 800 Hz that the game waits out', async () => {
    const made = await game.page.evaluate(() => window.tonesMade.length);
    const started = Date.now();
    const s = await game.press('7');
    const ms = Date.now() - started;
    assert.equal(promptOf(s.text), 'menu');
    assert.ok(ms >= 240 - kToneLeadMs, `the game went on after ${ms} ms`);
    const state = await game.page.evaluate(() => window.capitolium.page.audio);
    if (state === 'running') {
      const tones = await game.page.evaluate(made => window.tonesMade.slice(made), made);
      assert.deepEqual(tones.map(t => [t.type, t.frequency]), [['square', 800]]);
    }
  });

  await step('a high score is written and survives a reload', async () => {
    let s = await game.press('6');
    assert.equal(s.ended && s.ended.saved, true);
    // The saved game moved on to its last year, so that continuing it ends it.
    const saved = latin1(await game.page.evaluate(() => window.capitolium.readFile('CAPI.DAT')));
    assert.match(saved, /^2,/);
    const last = Array.from(saved.replace(/^2,/, '20,'), ch => ch.charCodeAt(0));
    await game.page.evaluate(bytes => window.capitolium.writeFile('CAPI.DAT', bytes), last);
    await game.page.reload({waitUntil: 'load'});
    await game.playUntil('initials', {continue: ['Y']});
    await game.type('ABC');
    s = await game.playUntil('scores');
    assert.match(row(s.text, 9), /^ {24} 1  ABC   \.{16} {2} \d+ /);
    await game.page.reload({waitUntil: 'load'});
    s = await game.playUntil('title');
    const scare = await game.page.evaluate(() => window.capitolium.readFile('SCARE'));
    assert.ok(scare && scare.length >= 1280, 'SCARE holds ten records');
    assert.equal(latin1(scare.slice(30, 35)), 'ABC  ');
    // Another game ended the same way shows the first one's entry.
    await game.playUntil('initials', {continue: ['Y']});
    await game.type('DEF');
    s = await game.playUntil('scores');
    const table = s.text.slice(8, 18).join('\n');
    assert.match(table, /ABC/);
    assert.match(table, /DEF/);
  });

  await step('Esc ends the game and the page says so', async () => {
    await game.page.reload({waitUntil: 'load'});
    await game.playUntil('title');
    const s = await game.press('Escape');
    assert.ok(s.ended);
    assert.equal(s.ended.saved, false);
    const notice = await game.page.$eval('#notice', n => n.hidden ? '' : n.innerText);
    assert.match(notice, /THE GAME HAS ENDED/);
  });

  await step('short of cash, the warning plays its two tunes in time, square waves', async () => {
    // A saved game of year 1 with $100 and nothing held.
    const game1 = '1,100,0,0,0,0,100,"EQUILIBRIUM",50," 8.8"," 7.6","2",0,0,0\r\n' +
                  '0\r\n'.repeat(20);
    const assets = ('"","","",""\r\n'.repeat(4) + '""\r\n').repeat(62);
    const bytes = text => Array.from(text, ch => ch.charCodeAt(0));
    await game.page.evaluate(async (a, b) => {
      await window.capitolium.writeFile('CAPI.DAT', a);
      await window.capitolium.writeFile('ASSET.DAT', b);
    }, bytes(game1), bytes(assets));
    await game.page.reload({waitUntil: 'load'});
    await game.playUntil('continue');
    await game.press('Y');
    let s = await game.playUntil('menu');
    assert.match(row(s.text, 2), /^ {2}100 /);
    const made = await game.page.evaluate(() => window.tonesMade.length);
    await game.page.keyboard.press('1');
    const started = Date.now();
    await game.page.keyboard.press('Enter');
    await sleep(400);
    assert.match(row((await game.state()).text, 22), /CASH REQUIRED !!.*CASH REQUIRED !!/);
    s = await game.idle();
    const ms = Date.now() - started;
    // Two tunes, each a rest of 0.24 s and two half notes of 0.6 s at tempo 200.
    assert.ok(ms >= 2880 - kToneLeadMs - 30 && ms < 6000, `the warning took ${ms} ms`);
    assert.match(row(s.text, 2), /^ {2}100 /, 'nothing was bought');
    assert.doesNotMatch(row(s.text, 22), /CASH REQUIRED/);
    if (await game.page.evaluate(() => window.capitolium.page.audio) === 'running') {
      const tones = await game.page.evaluate(made => window.tonesMade.slice(made), made);
      const e0 = 440 * 2 ** (-3 - 5 / 12), b0 = 440 * 2 ** (-3 + 2 / 12);
      assert.deepEqual(tones.map(t => t.type), ['square', 'square', 'square', 'square']);
      tones.map(t => t.frequency).forEach((f, i) =>
        assert.ok(Math.abs(f - [e0, b0, b0, e0][i]) < 0.01, `note ${i + 1} at ${f} Hz`));
      // The notes of a tune follow each other without a gap in the sound's clock.
      assert.ok(Math.abs(tones[1].when - tones[0].when - 0.6) < 0.001);
      assert.ok(Math.abs(tones[3].when - tones[2].when - 0.6) < 0.001);
    }
  });

  await step('a damaged saved game is refused as by the native program', async () => {
    const damaged = Array.from('1,105000,0\r\n', ch => ch.charCodeAt(0));
    const asset = await game.page.evaluate(() => window.capitolium.readFile('ASSET.DAT'));
    await game.page.evaluate(bytes => window.capitolium.writeFile('CAPI.DAT', bytes), damaged);
    await game.page.reload({waitUntil: 'load'});
    let s = await game.playUntil('continue');
    s = await game.press('Y');
    assert.match(s.text.join('\n'), /CANNOT USE CAPI\.DAT/);
    assert.match(row(s.text, 13), /THE GAME ENDS\. NO FILE HAS BEEN CHANGED\./);
    s = await game.press(' ');
    assert.equal(s.ended.status, 1);
    assert.match(s.ended.message, /CAPI\.DAT/);
    const notice = await game.page.$eval('#notice', n => n.hidden ? '' : n.innerText);
    assert.match(notice, /THE GAME HAS ENDED/);
    assert.deepEqual(await game.page.evaluate(() => window.capitolium.readFile('CAPI.DAT')), damaged);
    assert.deepEqual(await game.page.evaluate(() => window.capitolium.readFile('ASSET.DAT')), asset);
  });

  await step('without the browser\'s storage the game plays, and saving says it is lost', async () => {
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    });
    await page.setViewport(kViewport);
    const refused = new Game(page);
    await page.goto(server.url, {waitUntil: 'load'});
    await refused.playUntil('menu');
    const s = await refused.press('6');
    assert.equal(s.ended.saved, true);
    const notice = await page.$eval('#notice', n => n.hidden ? '' : n.innerText);
    assert.match(notice, /THE GAME COULD NOT BE KEPT/);
    await page.close();
  });

  await step('the page reported no error', async () => {
    assert.deepEqual(game.errors, []);
  });
} catch (e) {
  if (steps.failures === 0) couldNotRun(steps, 'browser', e); // else said by its step
} finally {
  await stopAll({browser: chromium, server, watchdog});
}
endRun(steps, 'browser');
