// SPDX-License-Identifier: MIT
// How the web page behaves in headless chromium, measured in one run:
//
//   bash scripts/web.sh && bash scripts/web.sh --test-hooks && (cd tests/web && npm ci) &&
//   node bench/web_bench.mjs [build-web-test [build-web]]
//
// Prints, as a table for the README:
//   - the bytes the page loads (everything the browser fetches, caching off),
//   - the bytes of a first visit (a new profile: the page, then the service
//     worker's install), counted by the server: plain files, and the
//     precompressed copies with the README's headers,
//   - load to the complete title screen (navigation start to the game's first
//     wait for a key, the title drawn whole on the canvas), median of 9 loads,
//     beside a page that only fetches and compiles the same program, loaded in
//     turn with it, and where the page's time goes,
//   - key to drawn frame at the year menu (keydown to the canvas updated),
//     median and 99th percentile of 200 keys,
//   - CPU while waiting at the year menu, shown and hidden behind another tab:
//     the page's main thread (its tasks, as chromium counts them) and every
//     chromium process together, beside the same browser showing an empty
//     page; three runs of 5 s each, median and range.
// The page is served on localhost by python3's http.server; every run has a
// fresh browser profile, so no saved game is touched.
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, startFileServer, startBrowser, Game, sleep } from '../tests/web/driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// The page players get (its bytes, its start), and the one built for the
// tests, which lets the benchmark read the screen.
const root = path.resolve(process.argv[2] || path.join(here, '..', 'build-web-test'));
const shipped = path.resolve(process.argv[3] || path.join(here, '..', 'build-web'));
const watchdog = setTimeout(() => {
  console.error('the benchmark took longer than 5 minutes');
  process.exit(1);
}, 5 * 60 * 1000);

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil(p / 100 * s.length) - 1)];
};

// CPU seconds of a process and its descendants (chromium's helpers).
function treeCpu(pid) {
  const tick = 100; // USER_HZ on Linux
  const parent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ');
      parent.set(Number(entry), {ppid: Number(fields[1]),
                                 cpu: (Number(fields[11]) + Number(fields[12])) / tick});
    } catch (e) { /* gone meanwhile */ }
  }
  let total = 0;
  const inTree = p => { for (let q = p; q > 1; q = parent.get(q)?.ppid) if (q === pid) return true; return false; };
  for (const [p, info] of parent) if (inTree(p)) total += info.cpu;
  return total;
}

async function mainThreadSeconds(client) {
  const {metrics} = await client.send('Performance.getMetrics');
  return metrics.find(m => m.name === 'TaskDuration').value;
}

// Three runs: the median of each figure and its range.
async function idleCpuRuns(game, client, pid) {
  const runs = [];
  for (let i = 0; i < 3; i++) runs.push(await idleCpu(game, client, pid, 5));
  const of = key => {
    const xs = runs.map(r => r[key]);
    return {median: median(xs), min: Math.min(...xs), max: Math.max(...xs)};
  };
  return {page: of('page'), browser: of('browser'), wakes: of('wakes')};
}

async function idleCpu(game, client, pid, seconds) {
  const t0 = await mainThreadSeconds(client), c0 = treeCpu(pid);
  const w0 = await game.page.evaluate(() => window.capitolium ? window.capitolium.page.waits : 0);
  await sleep(seconds * 1000);
  const t1 = await mainThreadSeconds(client), c1 = treeCpu(pid);
  const w1 = await game.page.evaluate(() => window.capitolium ? window.capitolium.page.waits : 0);
  return {page: (t1 - t0) / seconds * 100, browser: (c1 - c0) / seconds * 100,
          wakes: (w1 - w0) / seconds};
}

// The floor: the same program fetched and compiled, nothing else.
const kFloor = `<!DOCTYPE html><meta charset="utf-8"><title>floor</title><script>
  WebAssembly.compileStreaming(fetch('capitolium.wasm', {credentials: 'same-origin'}))
      .then(() => { window.floorDone = performance.now(); });
</script>`;

// A first visit in a profile of its own: the server's bytes until the
// service worker holds the page's files.
async function firstVisit(browser, folder, compressed) {
  const own = await startFileServer(folder, {compressed});
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: 1300, height: 860, deviceScaleFactor: 1});
    await page.goto(own.url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.capPage && Module.capPage.page.waits > 0,
                               {timeout: 20000});
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length > 0 && (await (await caches.open(names[0])).keys()).length >= 5;
    }, {timeout: 20000, polling: 100});
    await sleep(500);
    return {bytes: own.sent(), requests: own.requests.map(r => `${r.path} ${r.status}${r.encoding ? ' ' + r.encoding : ''}`)};
  } finally {
    await context.close();
    own.stop();
  }
}

// Where the time of a load goes, as the page's own marks and the browser's
// resource timings tell it.
async function loadParts(page) {
  return page.evaluate(() => {
    const at = name => { const e = performance.getEntriesByName(name); return e.length ? e[e.length - 1].startTime : NaN; };
    const resource = end => {
      const e = performance.getEntriesByType('resource').find(r => new URL(r.name).pathname.endsWith(end));
      return e ? e.responseEnd : NaN;
    };
    return {html: performance.getEntriesByType('navigation')[0].responseEnd, js: resource('.js'),
            wasm: resource('.wasm'), run: at('cap-run'), storage: at('cap-storage'),
            main: at('cap-main'), claimed: at('cap-claimed'), frame: at('cap-frame'),
            title: Module.capPage.page.firstWaitAt};
  });
}

const server = await startServer(root);
const shippedServer = await startServer(shipped);
const floorServer = await startFileServer(shipped, {compressed: false, extra: {'/floor.html': kFloor}});
const chromium = await startBrowser();
const results = {};
try {
  const pid = chromium.browser.process().pid;
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 1300, height: 860, deviceScaleFactor: 1});
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await client.send('Network.enable');
  await client.send('Network.setCacheDisabled', {cacheDisabled: true});
  await client.send('Network.setBypassServiceWorker', {bypass: true});
  const game = new Game(page);

  // An empty page first: what the browser costs doing nothing.
  await page.goto('about:blank');
  await sleep(1000);
  results.blank = await idleCpuRuns(game, client, pid);

  let bytes = 0;
  const files = [];
  const sizes = new Map();
  client.on('Network.responseReceived', e => sizes.set(e.requestId, e.response.url));
  client.on('Network.loadingFinished', e => {
    bytes += e.encodedDataLength;
    files.push([sizes.get(e.requestId), e.encodedDataLength]);
  });
  const loads = [], floors = [], parts = [];
  for (let i = 0; i < 9; i++) {
    bytes = 0;
    files.length = 0;
    await page.goto(shippedServer.url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.capPage && Module.capPage.page.waits > 0,
                               {timeout: 20000});
    await sleep(300); // the service worker's own fetches are not the page's
    loads.push(await page.evaluate(() => Module.capPage.page.firstWaitAt));
    parts.push(await loadParts(page));
    if (i === 0) {
      results.ownBytes = bytes;
      results.ownFiles = [...files];
    }
    await page.goto(floorServer.url + 'floor.html', {waitUntil: 'load'});
    await page.waitForFunction(() => window.floorDone > 0, {timeout: 20000});
    floors.push(await page.evaluate(() => window.floorDone));
  }
  const shippedBytes = results.ownBytes, shippedFiles = results.ownFiles;
  results.floor = median(floors);
  results.ratios = loads.map((l, i) => l / floors[i]);
  results.parts = {};
  for (const key of Object.keys(parts[0])) results.parts[key] = median(parts.map(p => p[key]));
  results.visitPlain = await firstVisit(chromium.browser, shipped, false);
  results.visitCompressed = await firstVisit(chromium.browser, shipped, true);
  await page.goto(server.url, {waitUntil: 'load'});
  await game.idle();
  results.bytes = shippedBytes;
  results.files = shippedFiles;
  results.load = median(loads);

  await game.press(' ');
  await game.press('N');
  await game.press('2');
  const s = await game.idle();
  if (!s.text[22].includes('ENTER SELECTION ?')) throw new Error('no year menu');

  // A typed character and its erasure: each changes the screen.
  const latencies = [];
  for (let i = 0; i < 200; i++) {
    const key = i % 2 === 0 ? '1' : 'Backspace'; // a digit echoed, then rubbed out
    const before = await page.evaluate(() => window.capitolium.page.frames);
    await page.keyboard.press(key);
    await game.idle();
    const t = await page.evaluate(before => {
      const p = window.capitolium.page;
      const key = p.keyTimes[p.keyTimes.length - 1];
      const frame = p.frameTimes.find(f => f >= key);
      return p.frames > before && frame !== undefined ? frame - key : null;
    }, before);
    if (t === null) throw new Error(`key ${key} drew no frame`);
    latencies.push(t);
  }
  results.key = {median: median(latencies), p99: percentile(latencies, 99)};

  await sleep(500);
  results.menu = await idleCpuRuns(game, client, pid);

  // Hidden behind another tab: nothing runs, the sound sleeps.
  const other = await chromium.browser.newPage();
  await other.bringToFront();
  await sleep(2000);
  results.hidden = await idleCpuRuns(game, client, pid);
  results.hiddenAudio = await page.evaluate(() => Module.capPage.page.audio);
  await other.close();
} finally {
  await chromium.stop();
  server.stop();
  shippedServer.stop();
  floorServer.stop();
  clearTimeout(watchdog);
}

const f = (x, d = 2) => x.toFixed(d);
console.log('| Measure | Figure | Goal |');
console.log('|---|---|---|');
console.log(`| bytes the page loads | ${results.bytes} (${results.files.map(([u, n]) => `${path.basename(new URL(u).pathname) || 'index.html'} ${n}`).join(', ')}) | under 1 MB |`);
const visit = v => `${v.bytes} (${v.requests.join(', ')})`;
console.log(`| a first visit, plain files | ${visit(results.visitPlain)}: ${f(results.visitPlain.bytes / results.bytes)} times the page's own | 1.1 times or less |`);
console.log(`| a first visit, precompressed | ${visit(results.visitCompressed)} | 250 kB or less |`);
console.log(`| load to complete title screen, median of 9 | ${f(results.load, 0)} ms | |`);
console.log(`| a page that only fetches and compiles the program, in turn with it | ${f(results.floor, 0)} ms; page / floor ${f(median(results.ratios))} (${f(Math.min(...results.ratios))} to ${f(Math.max(...results.ratios))}) | 1.5 or less |`);
const p = results.parts;
console.log(`| where the load's time goes, medians (ms from navigation start) | index.html ${f(p.html, 0)}, capitolium.js ${f(p.js, 0)}, capitolium.wasm ${f(p.wasm, 0)}, runtime started ${f(p.run, 0)}, main ${f(p.main, 0)}, first frame ${f(p.frame, 0)}, title ${f(p.title, 0)}; beside it, the one-tab lock ${f(p.claimed, 0)} and the storage read ${f(p.storage, 0)} | |`);
console.log(`| key to drawn frame at the year menu, 200 keys | median ${f(results.key.median)} ms, 99th percentile ${f(results.key.p99)} ms | |`);
const r = x => `${f(x.median)} % (${f(x.min)} to ${f(x.max)})`;
console.log(`| CPU at the year menu, shown | page ${r(results.menu.page)} of one core, browser ${r(results.menu.browser)}; ${f(results.menu.wakes.median, 1)} wakes a second (the cursor blinks) | the cursor's frames only |`);
console.log(`| CPU at the year menu, hidden behind another tab | page ${r(results.hidden.page)}, browser ${r(results.hidden.browser)}; ${f(results.hidden.wakes.median, 1)} wakes a second; sound ${results.hiddenAudio} | 0 % |`);
console.log(`| CPU of an empty page, for comparison | page ${r(results.blank.page)}, browser ${r(results.blank.browser)} | |`);
