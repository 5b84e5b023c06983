// SPDX-License-Identifier: MIT
// Drives the web page in Debian's chromium, headless, through the DevTools
// protocol: serves the built page on a free local port, starts a browser with
// a new profile, and plays the game as a player does (keys in, the screen
// model's text out). Used by the browser tests and the web benchmark. Both the
// server and the browser are stopped whatever happens, also on a crash.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, statSync, createReadStream } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CAPITOLIUM_CHROMIUM || '/usr/bin/chromium';

const children = new Set();
const folders = new Set();
process.on('exit', () => {
  for (const child of children) child.kill('SIGKILL');
  for (const folder of folders) rmSync(folder, {recursive: true, force: true});
});
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP'])
  process.on(signal, () => process.exit(128 + 2));

// A desktop browser's page where the screen is drawn at twice its size.
export const kViewport = {width: 1300, height: 860, deviceScaleFactor: 1};

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Rejects when the promise takes longer than ms.
export function within(ms, promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// python3's http.server on a port the system picks, bound to localhost.
export async function startServer(root) {
  if (!existsSync(path.join(root, 'index.html'))) throw new Error(`no page built in ${root}`);
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                  '--directory', root],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  children.add(child);
  // (A loaded machine can take seconds to start python.)
  const port = await within(30000, new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', data => {
      seen += data;
      const m = seen.match(/port (\d+)/);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', code => reject(new Error(`the server ended (${code})`)));
  }), 'starting the server');
  child.stderr.resume(); // its request log
  return {
    url: `http://127.0.0.1:${port}/`,
    stop() {
      child.kill('SIGTERM');
      children.delete(child);
    },
  };
}

const kTypes = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
                '.txt': 'text/plain; charset=utf-8'};

// The files that must be asked of the server each time (the README's hosting
// lines); the others carry the build's version in their addresses.
export const kFreshFiles = ['/', '/index.html', '/sw.js', '/FONT-LICENSE.txt'];

// A static server as the README sets one up: each file's precompressed copy
// (brotli, else gzip) where the browser takes it, Cache-Control no-cache for
// the page and the service worker, the versioned files kept for good. Counts
// the bytes it sends (headers and bodies), on a port the system picks.
// extra: pages of its own, {'/name.html': text}.
export async function startFileServer(root, {compressed = true, host = '127.0.0.1', extra = {}} = {}) {
  if (!existsSync(path.join(root, 'index.html'))) throw new Error(`no page built in ${root}`);
  const sockets = new Set();
  let closedBytes = 0;
  const requests = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://here');
    if (extra[url.pathname] !== undefined) {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache'});
      response.end(extra[url.pathname]);
      return;
    }
    const name = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.join(root, path.normalize(name));
    let info = null;
    try { info = file.startsWith(root) ? statSync(file) : null; } catch (e) { /* none */ }
    if (!info || !info.isFile() || request.method !== 'GET') {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      requests.push({path: url.pathname, status: 404});
      return;
    }
    const accepted = String(request.headers['accept-encoding'] || '');
    let body = file, encoding = '';
    for (const [suffix, token] of compressed ? [['.br', 'br'], ['.gz', 'gzip']] : []) {
      let copy = null;
      try { copy = statSync(file + suffix); } catch (e) { /* none */ }
      // A copy older than its file is left out (a file changed after the build).
      if (copy && copy.mtimeMs >= info.mtimeMs && new RegExp(`\\b${token}\\b`).test(accepted)) {
        body = file + suffix;
        encoding = token;
        break;
      }
    }
    const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
    const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding}"`;
    const headers = {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Last-Modified': modified.toUTCString(), 'ETag': tag, 'Vary': 'Accept-Encoding',
      'Cache-Control': kFreshFiles.includes(url.pathname) ? 'no-cache'
                                                          : 'public, max-age=31536000, immutable',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    const since = request.headers['if-modified-since'];
    if (request.headers['if-none-match'] === tag ||
        (!request.headers['if-none-match'] && since && new Date(since) >= modified)) {
      response.writeHead(304, headers);
      response.end();
      requests.push({path: url.pathname, status: 304});
      return;
    }
    headers['Content-Length'] = statSync(body).size;
    response.writeHead(200, headers);
    createReadStream(body).pipe(response);
    requests.push({path: url.pathname, status: 200, encoding, bytes: headers['Content-Length']});
  });
  server.on('connection', socket => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await within(10000, new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, host, resolve);
  }), 'starting the file server');
  const port = server.address().port;
  return {
    port,
    url: `http://127.0.0.1:${port}/`,
    requests,
    // Every byte sent so far, on open connections and closed ones.
    sent() {
      let open = 0;
      for (const socket of sockets) open += socket.bytesWritten;
      return closedBytes + open;
    },
    stop() {
      for (const socket of sockets) socket.destroy();
      server.close();
    },
  };
}

// Nothing may hang: the whole run has a limit.
export function limitRun(minutes, what) {
  return setTimeout(() => {
    console.error(`not ok - ${what} took longer than ${minutes} minutes`);
    process.exit(1);
  }, minutes * 60 * 1000);
}

// The steps of a test file, each run in a browser profile of its own
// (storage, locks, the page's cache) that is closed with its pages whatever
// happens, reported as a TAP line; `failures` counts those that failed.
export function profileSteps(browserOf) {
  const steps = {failures: 0};
  steps.step = async (name, body) => {
    const context = await browserOf().createBrowserContext();
    try {
      await body(context);
      report(name);
    } catch (e) {
      steps.failures++;
      report(name, e);
    } finally {
      await within(10000, context.close(), 'closing a profile').catch(() => {});
    }
  };
  return steps;
}

// A step's outcome as a TAP line: passed, or failed with the error's stack.
export function report(name, error) {
  if (error === undefined) console.log(`ok - ${name}`);
  else console.log(`not ok - ${name}\n${String(error && error.stack || error).replace(/^/gm, '    ')}`);
}

// A started browser with the way to end it: closed, or killed when it does not
// close in time, and its profile removed.
function stoppable(browser, profile, closing) {
  const proc = browser.process();
  if (proc) children.add(proc);
  return {
    browser,
    async stop() {
      try {
        await within(10000, browser.close(), closing);
      } catch (e) {
        if (proc) proc.kill('SIGKILL');
      }
      if (proc) children.delete(proc);
      rmSync(profile, {recursive: true, force: true});
      folders.delete(profile);
    },
  };
}

export const FIREFOX = process.env.CAPITOLIUM_FIREFOX || '/usr/bin/firefox-esr';

// The oldest Firefox ESR the tests drive: Debian 12's own (bookworm main).
// The driver keeps to the WebDriver BiDi commands it knows.
export const kFirefoxNeeded = 140;

// The version of the installed Firefox ("140.12.0esr"), or null when it does
// not say.
export function firefoxVersion(executable = FIREFOX) {
  try {
    const out = execFileSync(executable, ['--version'],
                             {encoding: 'utf8', timeout: 30000, stdio: ['ignore', 'pipe', 'ignore']});
    const m = out.match(/(\d+)\.(\d+)[.\w]*/);
    return m ? {text: m[0], major: Number(m[1])} : null;
  } catch (e) {
    return null;
  }
}

// Why the installed Firefox cannot play the tests, in one line, or '' when it
// can (or does not say: then starting it tells what is wrong).
export function firefoxTooOld(version = firefoxVersion()) {
  if (!version || version.major >= kFirefoxNeeded) return '';
  return `Firefox ${version.text} found, ${kFirefoxNeeded} or later needed; ` +
         'get it with: apt-get update && apt-get install firefox-esr';
}

// Debian's Firefox ESR, headless, through WebDriver BiDi.
// A host name that reaches this machine and is no secure context, as a
// school's server or a home NAS reached over plain HTTP is not.
export const kPlainHost = 'capitolium.test';

export async function startFirefox() {
  const profile = mkdtempSync(path.join(tmpdir(), 'capitolium-firefox-'));
  folders.add(profile);
  const browser = await within(90000, puppeteer.launch({
    browser: 'firefox', executablePath: FIREFOX, headless: true, userDataDir: profile,
    protocolTimeout: 60000,
    // Puppeteer's viewport also sets the screen's orientation, a command older
    // Firefox ESR does not know: Game.open sets the viewport alone.
    defaultViewport: null,
    extraPrefsFirefox: {'media.autoplay.default': 0, 'media.volume_scale': '0.0',
                        'network.dns.localDomains': kPlainHost},
  }), 'starting firefox');
  return stoppable(browser, profile, 'closing firefox');
}

export async function startBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'capitolium-chromium-'));
  folders.add(profile);
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--force-color-profile=srgb',
                // containers often give /dev/shm only a few megabytes
                '--disable-dev-shm-usage',
                '--autoplay-policy=user-gesture-required', '--mute-audio',
                `--host-resolver-rules=MAP ${kPlainHost} 127.0.0.1`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await within(60000, puppeteer.launch({
    executablePath: CHROMIUM, headless: true, userDataDir: profile, args,
    protocolTimeout: 60000,
  }), 'starting chromium');
  return stoppable(browser, profile, 'closing chromium');
}

// The prompt the game waits at, told by the texts on the screen (rows from 1).
export function promptOf(text) {
  const row = n => text[n - 1] || '';
  const anywhere = s => text.some(line => line.includes(s));
  if (row(23).includes('(press any key to continue)')) return 'title';
  if (row(24).includes('DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ?')) return 'continue';
  if (row(17).includes('ENTER 1 OR 2')) return 'monitor';
  if (row(23).includes('ENTER SELECTION ?')) return 'menu';
  if (row(22).includes('SELL AN INVESTMENT (Y/N) ?')) return 'sell';
  if (row(22).includes('GO TO NEXT PAGE (Y/N)')) return 'page';
  if (row(22).includes('ENTER ITEM NUMBER')) return 'item';
  if (row(18).includes('PLACE WAGER (Y/N) ?')) return 'wager';
  if (row(25).includes('ENTER YOUR INITIALS:')) return 'initials';
  if (anywhere('HIGHEST NET WORTH') && anywhere('PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE'))
    return 'scores';
  if (anywhere('PRESS ANY KEY')) return row(2).includes('FORTUNET') ? 'fortunet' : 'anykey';
  return 'other';
}

// One page of the game.
export class Game {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', e => this.errors.push(e.message));
    page.on('console', m => { if (m.type() === 'error') this.errors.push(m.text()); });
  }

  static async open(browser, url, viewport = kViewport, beforeLoad = null) {
    const page = await browser.newPage();
    page.setDefaultTimeout(30000);
    if (browser.protocol === 'webDriverBiDi' && !viewport.isMobile && !viewport.hasTouch) {
      // Only the size and the pixel ratio, which every Firefox ESR with BiDi knows.
      await page.mainFrame().browsingContext.setViewport({
        viewport: {width: viewport.width, height: viewport.height},
        devicePixelRatio: viewport.deviceScaleFactor || null,
      });
    } else {
      await page.setViewport(viewport);
    }
    if (beforeLoad) await beforeLoad(page);
    const game = new Game(page);
    game.url = url;
    await within(30000, page.goto(url, {waitUntil: 'load'}), 'loading the page');
    return game;
  }

  async reload() {
    await within(30000, this.page.reload({waitUntil: 'load'}), 'reloading the page');
  }

  state() {
    return this.page.evaluate(() => {
      const c = window.capitolium;
      if (!c || !Module.calledRun) return {loaded: false};
      const p = c.page;
      return {loaded: true, waiting: p.waiting, waits: p.waits, frames: p.frames, ended: p.ended,
              blink: p.blinkVisible, cursor: p.cursorVisible, text: c.screenText()};
    });
  }

  // Until the game waits for a key with nothing left to read (or has ended).
  async idle(ms = 20000) {
    const end = Date.now() + ms;
    for (;;) {
      const s = await this.state();
      if (s.loaded && (s.ended || (s.waiting && s.frames > 0))) return s;
      if (Date.now() > end) throw new Error('the game did not come to wait for a key:\n' +
                                            (s.text || []).join('\n'));
      await sleep(20);
    }
  }

  async text() {
    return (await this.idle()).text;
  }

  // Presses the keys (puppeteer key names, or characters) and waits until the
  // game waits again.
  async press(...keys) {
    for (const key of keys) await this.page.keyboard.press(key);
    return this.idle();
  }

  async type(characters) {
    for (const ch of characters) await this.page.keyboard.press(ch);
    return this.idle();
  }

  // Plays on, answering each prompt (advance, keep, no wager, continue as
  // `answers.continue` says) until the game waits at `target`.
  async playUntil(target, answers = {}, steps = 80) {
    for (let i = 0; i < steps; i++) {
      const s = await this.idle();
      if (s.ended) throw new Error(`the game ended before ${target}: ${JSON.stringify(s.ended)}`);
      const p = promptOf(s.text);
      if (p === target) return s;
      const answer = answers[p] ?? {
        title: [' '], continue: ['N'], monitor: ['2'], menu: ['4', 'Enter'], sell: ['N', 'Enter'],
        page: ['N', 'Enter'], wager: ['N', 'Enter'], initials: ['A'],
        scores: [' '], fortunet: [' '], anykey: [' '],
      }[p];
      if (!answer) throw new Error(`a screen the player does not know (on the way to ${target}):\n` +
                                   s.text.join('\n'));
      await this.press(...answer);
    }
    throw new Error(`no ${target} within ${steps} answers`);
  }

  // Compares the canvas as the browser shows it (a screenshot of the page)
  // with the renderer's image of the screen model. The cursor and blinking
  // cells may change phase while the picture is taken, so the picture must be
  // the renderer's image at one of the phases. Returns the number of pixels
  // that differ (at the phases that fit best) and the scale factor seen.
  async compareWithRenderer() {
    for (let attempt = 0; attempt < 5; attempt++) {
      const before = await this.idle();
      // The whole page in device pixels: a clip would be rounded to CSS pixels.
      const shot = await this.page.screenshot({encoding: 'base64', captureBeyondViewport: false});
      const after = await this.idle();
      if (after.text.join('\n') !== before.text.join('\n')) continue; // the game moved on: again
      return this.page.evaluate(async (shot) => {
        const pixels = async (png) => {
          const image = new Image();
          image.src = 'data:image/png;base64,' + png;
          await image.decode();
          const canvas = document.createElement('canvas');
          canvas.width = image.width;
          canvas.height = image.height;
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          return {width: image.width, height: image.height,
                  data: context.getImageData(0, 0, image.width, image.height).data};
        };
        const page = await pixels(shot);
        const ratio = page.width / innerWidth;
        const r = document.getElementById('screen').getBoundingClientRect();
        const ox = Math.round(r.x * ratio), oy = Math.round(r.y * ratio);
        const seen = {width: Math.round(r.width * ratio), height: Math.round(r.height * ratio),
                      data: {}};
        const at = (x, y) => ((oy + y) * page.width + ox + x) * 4;
        const fx = seen.width / 640, fy = seen.height / 400;
        // The stage's left edge, beside the screen: the border colour.
        const stage = document.getElementById('stage').getBoundingClientRect();
        const edge = (Math.round((stage.y + stage.height / 2) * ratio) * page.width +
                      Math.round(stage.x * ratio)) * 4;
        const m = page.data.slice(edge, edge + 3);
        const smooth = window.capitolium.page.fit.smooth;
        const compare = (blink, cursor) => {
          const want = window.capitolium.rendered(blink, cursor);
          const alike = (x, y) => {
            const w = (y * 640 + x) * 4;
            for (let dy = -1; dy <= 1; dy++)
              for (let dx = -1; dx <= 1; dx++) {
                const nx = Math.min(639, Math.max(0, x + dx)), ny = Math.min(399, Math.max(0, y + dy));
                const n = (ny * 640 + nx) * 4;
                if (want[n] !== want[w] || want[n + 1] !== want[w + 1] || want[n + 2] !== want[w + 2])
                  return false;
              }
            return true;
          };
          let differ = 0, first = null, checked = 0;
          for (let y = 0; y < 400; y++) {
            for (let x = 0; x < 640; x++) {
              // (The outermost pixels of a reduced screen meet the border.)
              if (smooth && (x === 0 || y === 0 || x === 639 || y === 399 || !alike(x, y))) continue;
              checked++;
              const sx = Math.floor((x + 0.5) * fx), sy = Math.floor((y + 0.5) * fy);
              const s = at(sx, sy), w = (y * 640 + x) * 4;
              if (page.data[s] !== want[w] || page.data[s + 1] !== want[w + 1] ||
                  page.data[s + 2] !== want[w + 2]) {
                differ++;
                if (!first) first = {x, y, seen: Array.from(page.data.slice(s, s + 3)),
                                     want: Array.from(want.slice(w, w + 3))};
              }
            }
          }
          return {differ, first, blink, cursor, checked, smooth};
        };
        let best = null;
        for (const blink of [true, false])
          for (const cursor of [true, false]) {
            const c = compare(blink, cursor);
            if (!best || c.differ < best.differ) best = c;
          }
        return {...best, width: seen.width, height: seen.height, scale: fx,
                margin: [m[0], m[1], m[2]], border: window.capitolium.page.border};
      }, shot);
    }
    throw new Error('the screen kept changing while it was photographed');
  }
}
