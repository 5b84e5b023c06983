import { startServer, startBrowser, sleep } from './driver.mjs';
const root = process.argv[2];
const server = await startServer(root);
const chromium = await startBrowser();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({width: 1300, height: 860, deviceScaleFactor: 1});
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.setCacheDisabled', {cacheDisabled: true});
  await client.send('Network.setBypassServiceWorker', {bypass: true});
  await page.evaluateOnNewDocument(() => {
    const mark = n => performance.mark(n);
    const o = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (...a) { mark('idb-open'); const r = o.apply(this, a); r.addEventListener('success', () => mark('idb-opened')); return r; };
    const lr = LockManager.prototype.request;
    LockManager.prototype.request = function (...a) { mark('lock-req'); const cb = a[a.length-1]; a[a.length-1] = (l) => { mark('lock-got'); return cb(l); }; return lr.apply(this, a); };
    const is = WebAssembly.instantiateStreaming;
    WebAssembly.instantiateStreaming = async function (...a) { mark('inst-start'); const r = await is.apply(this, a); mark('inst-done'); return r; };
    const ins = WebAssembly.instantiate;
    WebAssembly.instantiate = async function (...a) { mark('inst2-start'); const r = await ins.apply(this, a); mark('inst2-done'); return r; };
    const pid = CanvasRenderingContext2D.prototype.putImageData;
    let once = false;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) { if (!once) { once = true; mark('first-put'); } return pid.apply(this, a); };
  });
  for (let i = 0; i < 4; i++) {
    await page.goto(server.url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.capPage && Module.capPage.page.waits > 0, {timeout: 20000});
    const r = await page.evaluate(() => ({first: Module.capPage.page.firstWaitAt,
      res: performance.getEntriesByType('resource').map(e => [e.name.split('/').pop(), Math.round(e.startTime), Math.round(e.responseEnd)]),
      marks: performance.getEntriesByType('mark').map(m => [m.name, Math.round(m.startTime)]),
      nav: performance.getEntriesByType('navigation').map(e => [Math.round(e.responseEnd), Math.round(e.domContentLoadedEventEnd), Math.round(e.loadEventEnd)])}));
    console.log(JSON.stringify(r));
  }
} finally { await chromium.stop(); server.stop(); }
