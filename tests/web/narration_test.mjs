// SPDX-License-Identifier: MIT
// The page as a screen reader meets it, read from chromium's accessibility
// tree (the DevTools Accessibility domain): the canvas's name, the polite live
// region with each screen's lines and the prompt last, typing heard as the
// change alone, the labelled button and F2 that say the whole screen, F3 the
// accounts and F4 the last message, and the keyboard back with the game after.
//   node tests/web/narration_test.mjs [build-web-test]
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, startBrowser, Game, promptOf, limitRun } from './driver.mjs';
import { plainSteps, stopAll } from './steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web-test'));

const watchdog = limitRun(5, 'the narration tests');

// The nodes of the accessibility tree, with a lookup by id.
async function tree(session) {
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map(n => [n.nodeId, n]));
  return {nodes, byId};
}

const property = (node, name) => (node.properties || []).find(p => p.name === name)?.value?.value;

// The texts under a node, in order, as a screen reader reads them (the tree
// gives runs of blanks as one).
function texts(node, byId) {
  if (!node) return [];
  if (node.role?.value === 'StaticText') return [node.name?.value ?? ''];
  return (node.childIds || []).flatMap(id => texts(byId.get(id), byId));
}

// The live region's lines, from the accessibility tree alone.
async function liveLines(session) {
  const {nodes, byId} = await tree(session);
  const live = nodes.filter(n => property(n, 'live') === 'polite' && property(n, 'atomic') !== true &&
                                 !(n.parentId && property(byId.get(n.parentId), 'live')));
  assert.equal(live.length, 1, 'one polite live region');
  return texts(live[0], byId);
}

async function until(what, check) {
  const end = Date.now() + 10000;
  for (;;) {
    const got = await check();
    if (got.ok) return got.value;
    if (Date.now() > end) throw new Error(`${what}: ${JSON.stringify(got.value)}`);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

const focused = game => game.page.evaluate(() => document.activeElement.id);

const steps = plainSteps();
const step = steps.step;

const server = await startServer(root);
const chromium = await startBrowser();
try {
  const game = await Game.open(chromium.browser, server.url);
  const session = await game.page.createCDPSession();
  await session.send('Accessibility.enable');
  await game.idle();

  await step('the canvas says what it is and how to hear it', async () => {
    const {nodes} = await tree(session);
    const canvas = nodes.find(n => n.role?.value === 'application');
    assert.ok(canvas, 'the game is an application for the screen reader');
    assert.match(canvas.name.value, /^CAPITOLIUM, a game of text and keys\./);
    assert.match(canvas.name.value, /press F2 to hear the whole screen/);
    assert.equal(await focused(game), 'screen');
  });

  await step('the title is in the live region, its prompt last', async () => {
    const lines = await until('the title', async () => {
      const l = await liveLines(session);
      return {ok: l.at(-1) === '(press any key to continue)', value: l};
    });
    assert.deepEqual(lines, ['CAPITOLIUM', 'RELEASE 1.1', '(press any key to continue)']);
  });

  await step('the keys that reach the year menu bring its text', async () => {
    await game.press(' ');
    await game.press('N');
    const s = await game.press('2');
    assert.equal(promptOf(s.text), 'menu');
    const lines = await until('the year menu', async () => {
      const l = await liveLines(session);
      return {ok: l.at(-1) === 'ENTER SELECTION ?', value: l};
    });
    // The balance sheet, said with the monitor question, is not said again.
    assert.match(lines[0], /^1\. .*RISK: \d+% CHANCE OF \d+% UP/);
    for (const item of ['4. ADVANCE TO YEAR 2', '5. REVIEW EXISTING INVESTMENTS',
                        '6. EXIT AND SAVE CURRENT GAME'])
      assert.ok(lines.includes(item), `${item} in ${JSON.stringify(lines)}`);
  });

  await step('a typed answer is heard alone, and what Backspace took back', async () => {
    await game.press('5');
    let lines = await until('the typed 5', async () => {
      const l = await liveLines(session);
      return {ok: l.length === 1, value: l};
    });
    assert.deepEqual(lines, ['5']);
    await game.press('Backspace');
    lines = await until('the 5 taken back', async () => {
      const l = await liveLines(session);
      return {ok: l[0] !== '5', value: l};
    });
    assert.deepEqual(lines, ['took back 5']);
  });

  await step('F2 says the whole screen and the game sees no key', async () => {
    const keysTaken = () => game.page.evaluate(() => window.capitolium.page.keyTimes.length);
    const before = await keysTaken();
    await game.page.keyboard.press('F2');
    const lines = await until('the whole screen', async () => {
      const l = await liveLines(session);
      return {ok: l.length > 5 && l.at(-1) === 'ENTER SELECTION ?', value: l};
    });
    assert.match(lines[0], /^CASH 105000 /);
    assert.equal(lines.at(-2),
                 'ECONOMIC CLIMATE: EQUILIBRIUM CERTAINTY: 50% PRIME: 8.8% MONEY MARKET: 7.6%');
    assert.equal(lines.at(-1), 'ENTER SELECTION ?', 'the prompt last');
    const s = await game.idle();
    assert.equal(promptOf(s.text), 'menu');
    assert.equal(await keysTaken(), before, 'the game had no key to take');
    assert.equal(s.text[22].trimEnd(), ' '.repeat(29) + 'ENTER SELECTION ?');
  });

  await step('F3 says the accounts, F4 the last message, and the game sees no key', async () => {
    const keysTaken = () => game.page.evaluate(() => window.capitolium.page.keyTimes.length);
    const before = await keysTaken();
    await game.page.keyboard.press('F3');
    let lines = await until('the accounts', async () => {
      const l = await liveLines(session);
      return {ok: l.length === 2, value: l};
    });
    assert.deepEqual(lines, [
      'CASH 105000 REAL ESTATE 0 STOCKS AND BONDS 0 OIL AND GAS 0 DEBT 0 NET WORTH 105000',
      'ECONOMIC CLIMATE: EQUILIBRIUM CERTAINTY: 50% PRIME: 8.8% MONEY MARKET: 7.6%']);
    await game.page.keyboard.press('F4');
    lines = await until('the last message', async () => {
      const l = await liveLines(session);
      return {ok: l.length > 2, value: l};
    });
    assert.match(lines[0], /^1\. /);
    assert.equal(lines.at(-1), 'ENTER SELECTION ?');
    const s = await game.idle();
    assert.equal(promptOf(s.text), 'menu');
    assert.equal(await keysTaken(), before, 'the game had no key to take');
  });

  await step('the labelled button says the whole screen and gives the keyboard back', async () => {
    const {nodes} = await tree(session);
    const button = nodes.find(n => n.role?.value === 'button' && n.name?.value === 'Read the whole screen');
    assert.ok(button, 'a button named "Read the whole screen"');
    assert.equal(property(button, 'keyshortcuts'), 'F2');
    await game.page.keyboard.down('Shift');
    await game.page.keyboard.press('Tab');
    await game.page.keyboard.up('Shift');
    assert.equal(await focused(game), 'read-screen', 'Shift+Tab reaches the button');
    await game.page.evaluate(() => document.getElementById('narration').replaceChildren());
    await game.page.keyboard.press('Enter');
    const lines = await until('the whole screen', async () => {
      const l = await liveLines(session);
      return {ok: l.length > 5 && l.at(-1) === 'ENTER SELECTION ?', value: l};
    });
    assert.match(lines[0], /^CASH 105000 /);
    assert.equal(await focused(game), 'screen', 'the keyboard is the game\'s again');
    const s = await game.idle();
    assert.equal(promptOf(s.text), 'menu', 'Enter on the button was no answer to the game');
    assert.equal(s.text[22].trimEnd(), ' '.repeat(29) + 'ENTER SELECTION ?');
  });

  await step('every button of the page has a name', async () => {
    const {nodes} = await tree(session);
    for (const n of nodes.filter(n => n.role?.value === 'button'))
      assert.ok(n.name?.value, `a button without a name: ${JSON.stringify(n)}`);
  });

  assert.deepEqual(game.errors, []);
} finally {
  await stopAll({browser: chromium, server, watchdog});
}
process.exit(steps.failures === 0 ? 0 : 1);
