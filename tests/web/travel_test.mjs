// SPDX-License-Identifier: MIT
// Games that travel, on the page in headless chromium: a game saved on the
// page saved to a file in the format of the terminal's --export, a saved game
// of the terminal opened from a file and continued, the transcript, a
// recording opened and replayed, and the browser asked to keep the storage.
//   node tests/web/travel_test.mjs [build-web-test]
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, startBrowser, Game, limitRun, profileSteps } from './driver.mjs';
import { couldNotRun, stopAll, endRun } from './steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '..', '..');
const root = path.resolve(process.argv[2] || path.join(source, 'build-web-test'));
const recordings = path.join(source, 'tests', 'recordings');
const scratch = mkdtempSync(path.join(tmpdir(), 'capitolium-travel-'));
process.on('exit', () => rmSync(scratch, {recursive: true, force: true}));

const watchdog = limitRun(6, 'the travel tests');

// The carried-game file, built here from its documented layout, so that the
// page is checked against the format and not against itself.
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xFFFFFFFF) >>> 0;
}
function carried(files) {
  const parts = [Buffer.from('CAPITOLIUM CARRIED GAME 1\n')];
  for (const [name, bytes] of files)
    parts.push(Buffer.from(`FILE ${name} ${bytes.length}\n`), bytes, Buffer.from('\n'));
  const body = Buffer.concat(parts);
  return Buffer.concat([body, Buffer.from(`CRC32 ${crc32(body).toString(16).padStart(8, '0')}\n`)]);
}

// Each step in a browser profile of its own.
const steps = profileSteps(() => chromium.browser);
const step = steps.step;

const bar = page => page.$eval('#message', m => m.hidden ? '' : m.textContent);
const offered = page => page.evaluate(() => {
  const o = Module.capTravel.offered;
  return o && {name: o.name, bytes: Array.from(o.bytes)};
});
async function openDialog(page) {
  await page.click('#travel-toggle');
  await page.waitForSelector('#travel:not([hidden])');
}
async function choose(page, button, file) {
  await openDialog(page);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click(button)]);
  await chooser.accept([file]);
}

const server = await startServer(root);
const chromium = await startBrowser();
try {
  await step('a game saved on the page is saved to a file as --export writes it; the browser is asked to keep it', async (browser) => {
    const game = await Game.open(browser, server.url, undefined, page => page.evaluateOnNewDocument(() => {
      // A browser that will not keep the storage for good.
      navigator.storage.persist = async () => false;
      navigator.storage.persisted = async () => false;
    }));
    const page = game.page;
    await game.playUntil('menu');
    await game.press('6');
    await page.waitForFunction(() => Module.capTravel.persisted === false, {timeout: 10000});
    assert.match(await bar(page), /did not agree to keep .* Use "Save to a file"/);
    await openDialog(page);
    for (const id of ['save-to-file', 'open-saved', 'save-transcript', 'open-recording'])
      assert.ok((await page.$eval('#' + id, b => b.textContent)).length > 0, id + ' is labelled');
    await page.click('#save-to-file');
    await page.waitForFunction(() => Module.capTravel.offered, {timeout: 10000});
    const o = await offered(page);
    assert.equal(o.name, 'capitolium-game.capitolium');
    const game_file = await page.evaluate(() => window.capitolium.readFile('CAPI.DAT'));
    const asset_file = await page.evaluate(() => window.capitolium.readFile('ASSET.DAT'));
    const scores = await page.evaluate(() => window.capitolium.readFile('SCARE'));
    const files = [['CAPI.DAT', Buffer.from(game_file)], ['ASSET.DAT', Buffer.from(asset_file)]];
    if (scores) files.push(['SCARE', Buffer.from(scores)]);
    assert.deepEqual(Buffer.from(o.bytes), carried(files), 'the documented format, byte for byte');
    assert.deepEqual(game.errors, []);
  });

  await step('a saved game of the terminal opened from a file continues on the page', async (browser) => {
    const file = path.join(scratch, 'terminal.capitolium');
    const game_file = readFileSync(path.join(recordings, 'saved-game', 'CAPI.DAT'));
    writeFileSync(file, carried([['CAPI.DAT', game_file],
                                 ['ASSET.DAT', readFileSync(path.join(recordings, 'saved-game', 'ASSET.DAT'))]]));
    const damaged = path.join(scratch, 'damaged.capitolium');
    const bytes = readFileSync(file);
    bytes[60] ^= 1;
    writeFileSync(damaged, bytes);

    const game = await Game.open(browser, server.url);
    const page = game.page;
    await game.playUntil('title');
    await choose(page, '#open-saved', damaged);
    await page.waitForFunction(() => /was not opened/.test(document.getElementById('message').textContent),
                               {timeout: 10000});
    assert.match(await bar(page), /nothing was changed: it is damaged/);
    assert.equal(await page.evaluate(() => window.capitolium.readFile('CAPI.DAT')), null);

    await choose(page, '#open-saved', file);
    await page.waitForFunction(() => /is in place/.test(document.getElementById('message').textContent),
                               {timeout: 10000});
    await game.reload();
    await game.playUntil('continue');
    await game.press('Y');
    await game.playUntil('monitor');
    await game.press('2');
    const s = await game.playUntil('menu');
    assert.match(s.text.join('\n'), /ADVANCE TO YEAR +8/,
                 'saved in year 6: the year end of year 6 comes first, then the menu of year 7');
    assert.deepEqual(Buffer.from(await page.evaluate(() => window.capitolium.readFile('CAPI.DAT'))), game_file);
    assert.deepEqual(game.errors, []);
  });

  await step('the transcript and a recording opened from a file', async (browser) => {
    const game = await Game.open(browser, server.url);
    const page = game.page;
    await game.playUntil('menu');
    await openDialog(page);
    await page.click('#save-transcript');
    await page.waitForFunction(() => Module.capTravel.offered, {timeout: 10000});
    const o = await offered(page);
    assert.equal(o.name, 'capitolium-transcript.txt');
    const text = Buffer.from(o.bytes).toString();
    assert.match(text, /\nDO YOU WANT TO CONTINUE THE LAST GAME \(Y\/N\) \?\n/);
    assert.match(text, /\nENTER 1 OR 2\n/);

    // Esc in the dialog closes it and is not the game's.
    await openDialog(page);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#travel[hidden]');
    assert.equal((await game.idle()).ended, null);

    // Leaving a game under way is asked first: the player says yes.
    page.on('dialog', dialog => dialog.accept());
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}),
                       choose(page, '#open-recording', path.join(recordings, 'new-game-start.rec'))]);
    // At the recorded pace, then the keyboard is the player's.
    await page.waitForFunction(() => window.capitolium && Module.calledRun &&
                                     window.capitolium.screenText()[22].includes('ENTER SELECTION ?'),
                               {timeout: 30000});
    await game.idle();
    await game.press('6');
    const saved = await page.evaluate(() => window.capitolium.readFile('CAPI.DAT'));
    assert.deepEqual(Buffer.from(saved), readFileSync(path.join(recordings, 'new-game-start', 'CAPI.DAT')),
                     'the replayed start and the player\'s save give the recorded file');
    assert.deepEqual(game.errors, []);
  });
} catch (e) {
  couldNotRun(steps, 'travel', e);
} finally {
  await stopAll({browser: chromium, server, watchdog});
}
endRun(steps, 'travel');
