// SPDX-License-Identifier: MIT
// The page's side of the web front-end: the screen's place and drawing, the
// keyboard and the on-screen keys, the sound, the files kept in the browser's
// storage (one tab at a time), and what the page says around the game. The
// game calls in through the few functions of capPage.
'use strict';

Module.capPage = (() => {
  const kWidth = 640;
  const kHeight = 400;
  const kFolder = '/capitolium';
  const kFiles = ['CAPI.DAT', 'ASSET.DAT', 'SCARE'];
  // The database and store the first pages kept their files in, so that a
  // returning player finds the saved game where it was.
  const kDatabase = '/capitolium';
  const kDatabaseVersion = 21;
  const kStore = 'FILE_DATA';
  const kLock = 'capitolium-files';
  // What the game shows, as page.cpp tells it.
  const kTitle = 1, kAnyKey = 2, kYearMenu = 3, kHighScores = 4;
  const kSilenceBeforeSuspend = 1.5; // seconds
  // Seconds of sound queued ahead of the game: more than a timer of a busy
  // machine comes late by, so that the notes of a tune never leave a gap.
  const kToneLead = 0.1;
  const kRepeatDelay = 500, kRepeatEvery = 50; // an on-screen key held down, in ms

  let canvas = null, context = null;
  let stage = null, notice = null, message = null;
  // The renderer's 640x400 image, and that image at the next whole factor
  // when the screen is reduced from it.
  const source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  const sourceContext = source.getContext('2d', {alpha: false});
  let enlarged = null;
  let fit = null;          // where the screen is: {factor, smooth, x, y, width, height}
  let stageDevice = null;  // the stage in device pixels: [width, height]
  let placedRatio = 0;     // the pixel ratio the screen was placed for
  let measureStage = null;
  let zoom = null;         // the rows shown again below an upright phone's screen

  const keys = [];   // keys not yet taken by the game
  let wake = null;   // ends the game's wait for a key
  let shown = null;  // ends it when a hidden page is shown again
  let audio = null;  // made at the first tone after a gesture: browsers start sound only then
  let gestured = false;  // the player has pressed a key, tapped or clicked
  let muted = false; // the sound button: no tone and no sound made, the time kept
  const kMuteKey = 'capitolium-mute';  // where the page keeps that choice
  let soundEnd = 0;  // when the tones scheduled so far end, in the audio clock
  let suspendTimer = 0;

  // The files: as the game found them, as last written, and how each went.
  let fileStamps = {};
  let syncedStamps = {};
  let database = null;
  let storageRefused = '';   // why the browser refuses its storage ('' when it does not)
  const readFailures = {};   // file: why it could not be read
  const writeResults = {};   // file: '' when its last write was kept, else why not
  let owner = false;         // this tab keeps the files
  let ownerLost = false;     // another tab took them over
  let unsaved = false;       // a game is under way since the title or the last save
  let storedFiles = {};      // file: its bytes as the storage held them at the start
  let storageReady = null;   // the storage opened, the files claimed and read
  let filesLoaded = null;    // the stored files are in the game's folder
  // A new build of the page that the service worker keeps: told with a reload
  // button, but only where no game is under way.
  let newVersion = false;

  const page = {
    get audio() { return audio ? audio.state : 'none'; },
    get muted() { return muted; },
    frames: 0,          // frames drawn
    waits: 0,           // waits for a key begun
    firstWaitAt: 0,     // when the game first waited (its title drawn whole)
    waiting: false,     // the game waits for a key now
    blinkVisible: true, // the blink phases of the last frame drawn
    cursorVisible: true,
    cursorRow: 1,       // where the cursor is (rows and columns from 1)
    cursorCol: 1,
    get zoom() {
      return zoom && {rows: zoom.rows, cols: zoom.cols, row: zoom.row, col: zoom.col, k: zoom.k,
                      rowHeight: zoom.rowHeight};
    },
    border: '#000000',
    kind: 0,            // what the game shows (kTitle, kAnyKey, kYearMenu, 0)
    keyTimes: [],       // when keys came, for the measurements
    frameTimes: [],     // when frames were drawn
    ended: null,
    get fit() { return fit; },
    get owner() { return owner; },
    get storage() {
      return {refused: storageRefused, readFailures: Object.assign({}, readFailures),
              writeResults: Object.assign({}, writeResults), ownerLost, unsaved};
    },
    get newVersion() { return newVersion; },
  };

  // ---- the screen's place -------------------------------------------------

  function fitIn(width, height) {
    const at = Module._cap_web_fit(width, height) >> 2;
    return {factor: HEAP32[at], smooth: HEAP32[at + 1] !== 0, x: HEAP32[at + 2],
            y: HEAP32[at + 3], width: HEAP32[at + 4], height: HEAP32[at + 5]};
  }

  // With the on-screen keys: sideways, the bar's buttons go into the keys'
  // area and the screen takes the whole height; upright, where the screen's
  // rows are smaller than 14 CSS pixels, the rows around the cursor are shown
  // again below it, at a whole factor of device pixels and 14 CSS pixels a
  // row or more. Only the picture changes: the game is the same.
  function placeModes() {
    const body = document.body.classList;
    const bar = document.getElementById('bar');
    const pad = document.getElementById('keys');
    const tools = document.getElementById('tools');
    const keysShown = body.contains('keys-shown');
    const landscape = window.matchMedia('(orientation: landscape)').matches;
    const fold = !!(pad && tools && keysShown && landscape && message.hidden);
    const zoomed = keysShown && !landscape && !!document.getElementById('zoom') &&
                   stage.getBoundingClientRect().width / kWidth * 16 < 14;
    const changed = fold !== body.contains('bar-keys') || zoomed !== body.contains('zoomed');
    if (fold && tools.parentNode !== pad) pad.prepend(tools);
    if (!fold && tools && bar && tools.parentNode !== bar) bar.append(tools);
    body.toggle('bar-keys', fold);
    body.toggle('zoomed', zoomed);
    return !changed;
  }

  // The rows around the cursor at a whole factor of device pixels.
  function placeZoom() {
    zoom = null;
    const box = document.getElementById('zoom');
    const view = document.getElementById('zoom-screen');
    if (!box || !view || !document.body.classList.contains('zoomed')) return;
    const ratio = window.devicePixelRatio || 1;
    const k = Math.max(1, Math.ceil(ratio * 14 / 16));
    const caption = document.getElementById('turn');
    const width = box.clientWidth, height = box.clientHeight - (caption ? caption.offsetHeight : 0);
    const cols = Math.min(80, Math.floor(width * ratio / (8 * k)));
    const rows = Math.min(25, Math.floor(height * ratio / (16 * k)));
    if (cols < 1 || rows < 1) return;
    if (view.width !== cols * 8 * k || view.height !== rows * 16 * k) {
      view.width = cols * 8 * k;
      view.height = rows * 16 * k;
      view.style.width = (view.width / ratio) + 'px';
      view.style.height = (view.height / ratio) + 'px';
    }
    zoom = {view, k, cols, rows, rowHeight: 16 * k / ratio, row: 1, col: 1};
    paintZoom();
  }

  function paintZoom() {
    if (!zoom) return;
    // The cursor's row in the middle; the columns from the first, moved on
    // in steps of eight only as far as the cursor and a few cells behind it
    // need, so that typing does not move the picture at each key.
    const row = Math.min(Math.max(1, page.cursorRow - Math.floor(zoom.rows / 2)), 26 - zoom.rows);
    const col = Math.min(Math.max(1, Math.floor((page.cursorCol - zoom.cols + 8) / 8) * 8 + 1),
                         81 - zoom.cols);
    zoom.row = row;
    zoom.col = col;
    const c = zoom.view.getContext('2d', {alpha: false});
    c.imageSmoothingEnabled = false;
    c.drawImage(source, (col - 1) * 8, (row - 1) * 16, zoom.cols * 8, zoom.rows * 16, 0, 0,
                zoom.view.width, zoom.view.height);
  }

  // The page's bar (its words and buttons) sits in the border beside the
  // screen where there is room for it; otherwise, and while it has something
  // to say, it takes a row of its own above the screen.
  function placeBar(ratio) {
    const bar = document.getElementById('bar');
    const main = document.getElementById('main');
    if (!bar || !main) return true;
    if (!placeModes()) return false;
    const body = document.body.classList;
    if (body.contains('bar-keys')) {
      body.remove('bar-side', 'bar-row');
      return true;
    }
    const padding = () => parseFloat(getComputedStyle(main).paddingTop) || 0;
    const before = padding();
    const whole = fitIn(stageDevice[0], stageDevice[1] + Math.round(before * ratio));
    const side = (stageDevice[0] - whole.x - whole.width) / ratio;
    const top = whole.y / ratio;
    const widest = Math.max(0, ...[...bar.querySelectorAll('#tools button')]
                                    .map(b => b.offsetWidth)) + 8;
    const free = message.hidden && !body.contains('keys-shown');
    const atSide = free && side >= widest;
    const atTop = free && !atSide && top >= 48;
    body.toggle('bar-side', atSide);
    body.toggle('bar-row', !atSide && !atTop);
    document.body.style.setProperty('--bar-height', bar.offsetHeight + 'px');
    // A row taken or given back resizes the stage: placed again then.
    return Math.abs(padding() - before) < 0.5;
  }

  // The browser lays pages out in 64ths of a CSS pixel: an offset of device
  // pixels it cannot say exactly would be resampled. The nearest that it can.
  function onGrid(offset, ratio) {
    for (let d = 0; d <= 8; d++)
      for (const o of [offset - d, offset + d]) {
        const units = o / ratio * 64;
        if (o >= 0 && Math.abs(units - Math.round(units)) < 1e-6) return o;
      }
    return offset;
  }

  function placeScreen() {
    if (!canvas || !stageDevice || !Module._cap_web_fit) return;
    const ratio = window.devicePixelRatio || 1;
    if (!placeBar(ratio)) return;
    placedRatio = ratio;
    placeZoom();
    const f = fitIn(stageDevice[0], stageDevice[1]);
    canvas.style.left = (onGrid(f.x, ratio) / ratio) + 'px';
    canvas.style.top = (onGrid(f.y, ratio) / ratio) + 'px';
    canvas.style.width = (f.width / ratio) + 'px';
    canvas.style.height = (f.height / ratio) + 'px';
    if (!fit || f.width !== fit.width || f.height !== fit.height || f.factor !== fit.factor ||
        f.smooth !== fit.smooth) {
      canvas.width = f.width;
      canvas.height = f.height;
      if (f.smooth) {
        enlarged = enlarged || document.createElement('canvas');
        enlarged.width = kWidth * f.factor;
        enlarged.height = kHeight * f.factor;
      } else {
        enlarged = null;
      }
      fit = f;
      paint();
    }
    fit = f;
  }

  function watchStage() {
    // The browser's own count of device pixels where it agrees with the
    // ratio (an emulated ratio may not reach it), else the CSS size times it.
    // Either count changing places the screen again.
    let deviceBox = null;
    const measure = () => {
      const rect = stage.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      const w = rect.width * ratio, h = rect.height * ratio;
      const box = deviceBox;
      stageDevice = box && Math.abs(box.inlineSize - w) <= 1 && Math.abs(box.blockSize - h) <= 1
                        ? [box.inlineSize, box.blockSize] : [Math.round(w), Math.round(h)];
      placeScreen();
    };
    measureStage = measure;
    new ResizeObserver(measure).observe(stage);
    try {
      new ResizeObserver(entries => {
        const e = entries[entries.length - 1];
        deviceBox = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
        measure();
      }).observe(stage, {box: 'device-pixel-content-box'});
    } catch (e) { /* the CSS size times the ratio */ }
    // Zoom changes the ratio, which a size in CSS pixels may not show.
    const watchRatio = () => {
      const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      const changed = () => {
        query.removeEventListener('change', changed);
        measure();
        watchRatio();
      };
      query.addEventListener('change', changed);
    };
    watchRatio();
    window.addEventListener('resize', measure);
  }

  // The renderer's image onto the canvas: as whole blocks, or drawn at the
  // next whole factor and reduced with smoothing.
  function paint() {
    if (!fit || !context) return;
    if (fit.smooth) {
      const big = enlarged.getContext('2d', {alpha: false});
      big.imageSmoothingEnabled = false;
      big.drawImage(source, 0, 0, enlarged.width, enlarged.height);
      context.imageSmoothingEnabled = true;
      context.drawImage(enlarged, 0, 0, fit.width, fit.height);
    } else {
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, fit.width, fit.height);
    }
    paintZoom();
  }

  function paintPart(x, y, width, height) {
    if (!fit || !context) return;
    if (fit.smooth) {
      paint();
      return;
    }
    const f = fit.factor;
    context.imageSmoothingEnabled = false;
    context.drawImage(source, x, y, width, height, x * f, y * f, width * f, height * f);
    paintZoom();
  }

  // ---- keys ------------------------------------------------------------------

  function sendKey(key, ctrl = false, alt = false, shift = false) {
    keys.push({key, ctrl, alt, shift});
    remember(page.keyTimes, performance.now());
    if (wake) wake();
  }

  // Keys that belong to the browser: reload, full screen, its tools, moving
  // to its address bar, and shortcuts with Ctrl, Alt or Meta. Ctrl+J is the
  // game's (Enter, as in a terminal); AltGr gives characters.
  function browserKeeps(event) {
    if (['F5', 'F6', 'F11', 'F12', 'Tab'].includes(event.key)) return true;
    if (event.getModifierState && event.getModifierState('AltGraph')) return false;
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'j')
      return false;
    return event.ctrlKey || event.altKey || event.metaKey;
  }

  function onKeyDown(event) {
    // Once the game has ended the keys are the page's again (Enter reloads).
    if (event.isComposing || page.ended || browserKeeps(event)) return;
    if (event.target && event.target.closest && event.target.closest('button')) {
      // A button of the page has the keyboard: Enter and Space press it.
      if (event.key === 'Enter' || event.key === ' ') return;
    }
    gestured = true;
    event.preventDefault();
    sendKey(event.key, event.ctrlKey, event.altKey, event.shiftKey);
  }

  function showsAnyKey() {
    return page.kind === kTitle || page.kind === kAnyKey || page.kind === kHighScores;
  }

  // The on-screen keys send what the keyboard sends; held down, they repeat
  // as a keyboard does.
  function setUpKeys() {
    const pad = document.getElementById('keys');
    if (!pad) return;
    const touch = ('ontouchstart' in window) || navigator.maxTouchPoints > 0 ||
        window.matchMedia('(pointer: coarse)').matches;
    const narrow = window.matchMedia('(max-width: 600px)').matches;
    if (touch || narrow) document.body.classList.add('keys-shown');
    const toggle = document.getElementById('keys-toggle');
    if (toggle) {
      toggle.addEventListener('click', () => {
        document.body.classList.toggle('keys-shown');
        placeScreen();
        toggle.setAttribute('aria-pressed', document.body.classList.contains('keys-shown'));
      });
      toggle.setAttribute('aria-pressed', document.body.classList.contains('keys-shown'));
    }
    for (const button of pad.querySelectorAll('button[data-key]')) {
      let timer = 0;
      const stop = () => { clearTimeout(timer); clearInterval(timer); timer = 0; };
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        if (page.ended || button.disabled) return;
        gestured = true;
        const key = button.dataset.key;
        sendKey(key);
        stop();
        if (button.dataset.repeat !== undefined)
          timer = setTimeout(() => { timer = setInterval(() => sendKey(key), kRepeatEvery); },
                             kRepeatDelay);
      });
      for (const end of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(end, stop);
      // A click without a pointer (a screen reader, the keyboard on the button).
      button.addEventListener('click', (event) => {
        if (event.detail === 0 && !page.ended && !button.disabled) {
          gestured = true;
          sendKey(button.dataset.key);
        }
      });
      button.addEventListener('contextmenu', (event) => event.preventDefault());
    }
    // A tap on the screen at a "press any key" pause goes on.
    canvas.addEventListener('pointerdown', (event) => {
      if (page.ended || !showsAnyKey() || event.pointerType === 'mouse') return;
      event.preventDefault();
      gestured = true;
      sendKey(' ');
    });
  }

  function updateContinueKey() {
    const go = document.getElementById('continue-key');
    if (go) go.disabled = !showsAnyKey();
  }

  // ---- sound -----------------------------------------------------------------

  // Made at the first tone after a gesture, so that a game played without a
  // tone never wakes the sound system. Muted, the page makes no sound at all:
  // not even a silent context.
  function startAudio() {
    if (audio || muted || !gestured) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
      audio.resume();
    } catch (e) {
      audio = null;
    }
  }

  // A silent context still wakes the sound system: it sleeps after a while
  // without tones, and whenever the page is hidden.
  function suspendLater(seconds) {
    clearTimeout(suspendTimer);
    suspendTimer = setTimeout(() => {
      if (audio && audio.state === 'running') audio.suspend().catch(() => {});
    }, Math.max(0, seconds) * 1000);
  }

  async function soundReady() {
    startAudio();
    if (!audio || muted) return false;
    if (audio.state === 'suspended' && !document.hidden) {
      try {
        await Promise.race([audio.resume(), sleep(200)]);
      } catch (e) { /* stays silent */ }
    }
    return audio !== null && audio.state === 'running';  // muted while it woke: null
  }

  // The sound button: pressed, the page is silent (tones keep their time, the
  // sound system is let go) and stays so on the next visit; pressed again (a
  // gesture), the sound is back at once.
  function setUpMute() {
    const button = document.getElementById('mute');
    try { muted = localStorage.getItem(kMuteKey) === '1'; } catch (e) { /* not kept */ }
    if (!button) return;
    const show = () => {
      button.setAttribute('aria-pressed', String(muted));
      button.title = muted ? 'Sound off (press for sound)' : 'Sound on (press to mute)';
      button.classList.toggle('muted', muted);
    };
    button.addEventListener('click', () => {
      muted = !muted;
      try { localStorage.setItem(kMuteKey, muted ? '1' : '0'); } catch (e) { /* not kept */ }
      if (muted && audio) {
        clearTimeout(suspendTimer);
        audio.close().catch(() => {});
        audio = null;
        soundEnd = 0;
      }
      gestured = true;  // the sound comes back with the next tone
      show();
    });
    show();
  }

  // ---- the page's words ---------------------------------------------------

  function say(text) {
    if (!message) return;
    const offer = document.getElementById('reload-new');
    const reload = newVersion && !gameUnderWay();
    if (message.textContent === text && message.hidden === !text && (!offer || offer.hidden === !reload))
      return;
    message.textContent = text;
    message.hidden = !text;
    if (offer) offer.hidden = !reload;
    placeScreen();
  }

  // Between the first year menu and a save or the game's end.
  function gameUnderWay() {
    return unsaved && !page.ended;
  }

  // ---- new builds -------------------------------------------------------------

  let lastUpdateCheck = 0;
  let registration = null;

  // A service worker kept by the browser for a build other than this page's
  // (a new one installed while the page was open): a reload plays it.
  async function lookForNewBuild() {
    if (!window.caches || !Module.capVersion) return;
    try {
      const names = (await caches.keys()).filter(n => n.startsWith('capitolium?v='));
      if (names.length > 0 && !names.includes('capitolium' + Module.capVersion) && !newVersion) {
        newVersion = true;
        say(storageWords());
      }
    } catch (e) { /* no cache to look in */ }
  }

  // The service worker, once the title is drawn: its install then neither
  // competes with the page's own loading nor fetches its files a second time.
  function startServiceWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').then(r => {
      registration = r;
      lastUpdateCheck = performance.now();
      navigator.serviceWorker.addEventListener('controllerchange', lookForNewBuild);
      r.addEventListener('updatefound', () => {
        const worker = r.installing;
        if (worker) worker.addEventListener('statechange', () => {
          if (worker.state === 'activated') lookForNewBuild();
        });
      });
    }).catch(() => { /* the page plays on without */ });
  }

  // At a title or when the tab is shown again, at most once a minute.
  function checkForUpdate() {
    if (!registration || performance.now() - lastUpdateCheck < 60000) return;
    lastUpdateCheck = performance.now();
    registration.update().catch(() => {});
  }

  // Why nothing of this game is kept, '' when it is.
  function whyNotKept() {
    return storageRefused ? 'this browser refuses the page its storage'
        : !owner ? 'the game is open in another tab, which keeps the files' : '';
  }

  // Served over plain HTTP from another machine, the browser withholds what
  // needs a secure context: the service worker, the app and the Web Locks.
  function hostingWords() {
    if (window.isSecureContext !== false || location.protocol === 'file:') return '';
    return 'This page comes over plain HTTP from another machine, so the browser allows it no ' +
           'install, no offline play and no lock that keeps the game to one tab. They come ' +
           'with HTTPS, or on the server itself at http://localhost/.';
  }

  function storageWords() {
    const parts = [];
    const hosting = hostingWords();
    if (hosting) parts.push(hosting);
    if (page.kind === kHighScores && (whyNotKept() || writeResults.SCARE))
      parts.push('These high scores cannot be kept: ' +
                 (whyNotKept() || 'SCARE could not be written (' + writeResults.SCARE + ')') + '.');
    if (storageRefused)
      parts.push('This browser refuses the page its storage (' + storageRefused + '): you can ' +
                 'play, but no saved game and no high score can be kept.');
    // (Plain loops: this Emscripten's minifier knows no destructuring.)
    if (newVersion && !gameUnderWay()) parts.push('A new version of the game is ready.');
    for (const name of Object.keys(readFailures))
      parts.push(name + ' could not be read from the browser\'s storage (' + readFailures[name] +
                 '); the stored copy is left as it is.');
    for (const name of Object.keys(writeResults))
      if (writeResults[name])
        parts.push(name + ' could not be written to the browser\'s storage (' + writeResults[name] + ').');
    if (ownerLost)
      parts.push('The game is open in another tab now: this tab keeps nothing more.');
    // What the buttons of travel.js have to say (files saved and opened).
    const travel = Module.capTravel && Module.capTravel.words();
    if (travel) parts.push(travel);
    return parts.join(' ');
  }

  // button: the words of its reload button, '' for none.
  function showNotice(title, detail, button = 'Reload the page') {
    notice = notice || document.getElementById('notice');
    notice.querySelector('.title').textContent = title;
    notice.querySelector('.detail').textContent = detail;
    const reload = notice.querySelector('button');
    reload.textContent = button;
    reload.hidden = !button;
    notice.hidden = false;
    if (button) reload.focus();
  }

  // ---- the files ------------------------------------------------------------

  function remember(list, time) {
    list.push(time);
    if (list.length > 100) list.shift();
  }

  function imageAt(pixels) {
    return new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, kWidth * kHeight * 4),
                         kWidth, kHeight);
  }

  function drawn() {
    page.frames++;
    remember(page.frameTimes, performance.now());
  }

  function sleep(ms) {
    return new Promise(resolve => setTimeout(resolve, ms));
  }

  function cause(error) {
    if (!error) return 'no reason given';
    return (error.name && error.message) ? error.name + ': ' + error.message : String(error);
  }

  // A file's node, time and size: it changes when the game writes it.
  function stampOf(name) {
    try {
      const node = FS.lookupPath(kFolder + '/' + name).node;
      return node.id + ':' + node.timestamp + ':' + node.usedBytes;
    } catch (e) {
      return '';
    }
  }

  function stamps() {
    const all = {};
    for (const name of kFiles) all[name] = stampOf(name);
    return all;
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error('no IndexedDB'));
        return;
      }
      const r = indexedDB.open(kDatabase, kDatabaseVersion);
      r.onupgradeneeded = () => {
        const db = r.result;
        if (!db.objectStoreNames.contains(kStore))
          db.createObjectStore(kStore).createIndex('timestamp', 'timestamp', {unique: false});
      };
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error('the storage is held by an older page'));
    });
  }

  // Every file in one transaction, each read on its own: one that fails
  // is told alone.
  function readAllStored() {
    let store = null;
    try {
      store = database.transaction(kStore, 'readonly').objectStore(kStore);
    } catch (e) {
      for (const name of kFiles) readFailures[name] = cause(e);
      return Promise.resolve();
    }
    return Promise.all(kFiles.map(async (name) => {
      try {
        const entry = await request(store.get(kFolder + '/' + name));
        if (entry && entry.contents) storedFiles[name] = new Uint8Array(entry.contents);
      } catch (e) {
        readFailures[name] = cause(e);
      }
    }));
  }

  // The storage is claimed, opened and read while the program downloads and
  // compiles, and the title does not wait for it: opening it can take longer
  // than all of that. The game needs its files only after the title's key;
  // a second tab shows its title under the question whether to play there.
  function startStorage() {
    if (storageReady) return storageReady;
    const opened = openDatabase().then(db => { database = db; },
                                       e => { storageRefused = cause(e); });
    const claimed = claimFiles(opened).then(() => mark('cap-claimed'));
    storageReady = (async () => {
      await opened;
      await claimed;
      if (database) await readAllStored();
      mark('cap-storage');
      say(storageWords());
    })();
    return storageReady;
  }

  async function writeStored(name) {
    const path = kFolder + '/' + name;
    const store = database.transaction(kStore, 'readwrite').objectStore(kStore);
    let node = null;
    try { node = FS.lookupPath(path).node; } catch (e) { /* deleted by the game */ }
    if (node)
      await request(store.put({timestamp: new Date(node.timestamp), mode: node.mode,
                               contents: FS.readFile(path)}, path));
    else
      await request(store.delete(path));
  }

  // One tab at a time keeps the files. A second tab asks the player before
  // it takes them over; the first then keeps nothing more.
  function loseOwnership() {
    if (!owner) return;
    owner = false;
    ownerLost = true;
    say(storageWords());
    if (!page.ended)
      showNotice('THE GAME IS OPEN IN ANOTHER TAB',
                 'Another tab took the game over: this tab keeps nothing more. Reload it to take the game back.');
  }

  function askTakeOver() {
    return new Promise(resolve => {
      const ask = document.getElementById('other-tab');
      ask.hidden = false;
      const button = ask.querySelector('button');
      button.focus();
      button.addEventListener('click', () => {
        ask.hidden = true;
        resolve();
      }, {once: true});
    });
  }

  const hold = () => new Promise(() => {});

  // opened: the storage's opening; where it refuses, there is nothing to
  // take over and nobody is asked.
  async function claimFiles(opened) {
    if (navigator.locks && navigator.locks.request) {
      const free = await new Promise(resolve => {
        navigator.locks.request(kLock, {ifAvailable: true}, lock => {
          resolve(!!lock);
          return lock ? hold() : undefined;
        }).catch(loseOwnership);
      });
      if (!free) {
        await opened;
        if (!database) return;
        await askTakeOver();
        await new Promise(resolve => {
          navigator.locks.request(kLock, {steal: true}, () => {
            resolve();
            return hold();
          }).catch(loseOwnership);
        });
      }
      owner = true;
      return;
    }
    if (!window.BroadcastChannel) {
      owner = true;
      return;
    }
    const channel = new BroadcastChannel(kLock);
    const answered = new Promise(resolve => {
      setTimeout(() => resolve(false), 300);
      channel.addEventListener('message', e => { if (e.data === 'here') resolve(true); });
    });
    channel.addEventListener('message', e => {
      if (e.data === 'who' && owner) channel.postMessage('here');
      if (e.data === 'take') loseOwnership();
    });
    channel.postMessage('who');
    if (await answered) {
      await opened;
      if (!database) return;
      await askTakeOver();
      channel.postMessage('take');
    }
    owner = true;
  }

  // The steps of a load, for the page's benchmark.
  function mark(name) {
    if (performance.mark) performance.mark(name);
  }

  // Where the browser offers to install the page as an app, a button does.
  let installOffer = null;
  function offerInstall() {
    const button = document.getElementById('install');
    if (!button) return;
    window.addEventListener('beforeinstallprompt', (event) => {
      event.preventDefault();
      installOffer = event;
      button.hidden = false;
      placeScreen();
    });
    const done = () => {
      installOffer = null;
      button.hidden = true;
      placeScreen();
    };
    button.addEventListener('click', () => {
      if (!installOffer) return;
      // An offer is good for one answer; the browser makes a new one if it will.
      installOffer.prompt();
      done();
    });
    window.addEventListener('appinstalled', done);
  }

  function setUp() {
    mark('cap-run');
    canvas = document.getElementById('screen');
    stage = document.getElementById('stage');
    notice = document.getElementById('notice');
    message = document.getElementById('message');
    context = canvas.getContext('2d', {alpha: false});
    watchStage();
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) {
        clearTimeout(suspendTimer);
        if (audio && audio.state === 'running') audio.suspend().catch(() => {});
      } else {
        checkForUpdate();
        if (shown) shown();
      }
    });
    window.addEventListener('beforeunload', (event) => {
      if (unsaved && !page.ended) {
        event.preventDefault();
        event.returnValue = '';
      }
    });
    const full = document.getElementById('full-screen');
    if (full && document.documentElement.requestFullscreen) {
      full.addEventListener('click', () => {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        else document.documentElement.requestFullscreen().catch(() => {});
      });
    } else if (full) {
      full.hidden = true;
    }
    setUpKeys();
    setUpMute();
    // A click anywhere on the page (its buttons too) gives the keyboard back to the game.
    const focus = () => { if (!page.ended) canvas.focus({preventScroll: true}); };
    canvas.addEventListener('pointerdown', focus);
    document.body.addEventListener('click', focus);
    focus();
  }

  return {
    page,
    setUp,
    offerInstall,
    // The bar says again what the page has to say (travel.js had news).
    tell() { say(storageWords()); },

    startStorage,

    // Before the game starts: its folder, where the files will be.
    prepareFiles() {
      mark('cap-main');
      FS.mkdir(kFolder);
      FS.chdir(kFolder);
      startStorage();
    },

    // The saved game and the high scores, from the browser's storage, once.
    loadFiles() {
      filesLoaded = filesLoaded || (async () => {
        await startStorage();
        for (const name of Object.keys(storedFiles)) FS.writeFile(kFolder + '/' + name, storedFiles[name]);
        storedFiles = {};
        say(storageWords());
        fileStamps = stamps();
        syncedStamps = Object.assign({}, fileStamps);
      })();
      return filesLoaded;
    },

    // Writes each file the game changed since the last time, and no other;
    // nothing changed (the usual case) costs a look at three names. Before
    // the files are loaded there is nothing of the game's to write.
    async syncFiles() {
      if (!filesLoaded) return;
      await filesLoaded;
      const now = stamps();
      const changed = kFiles.filter(name => now[name] !== syncedStamps[name]);
      if (changed.length === 0) return;
      if (!database || !owner) {
        syncedStamps = now;
        return;
      }
      unsaved = false;
      for (const name of changed) {
        try {
          await writeStored(name);
          writeResults[name] = '';
          // The stored copy that could not be read is replaced now.
          delete readFailures[name];
        } catch (e) {
          writeResults[name] = cause(e);
        }
        syncedStamps[name] = now[name];
      }
      say(storageWords());
    },

    draw(pixels, border, blink, cursor, kind, row, col) {
      page.cursorRow = row;
      page.cursorCol = col;
      // A ratio that changed without a resize (some zooms) is caught here.
      if (measureStage && (window.devicePixelRatio || 1) !== placedRatio) measureStage();
      sourceContext.putImageData(imageAt(pixels), 0, 0);
      paint();
      if (border !== page.border) {
        page.border = border;
        document.body.style.backgroundColor = border;
      }
      if (page.frames === 0) {
        document.body.classList.add('started');
        mark('cap-frame');
      }
      page.blinkVisible = !!blink;
      page.cursorVisible = !!cursor;
      if (kind !== page.kind) {
        page.kind = kind;
        if (kind === kTitle) {
          unsaved = false;
          checkForUpdate();
        }
        if (kind === kYearMenu) unsaved = true;
        updateContinueKey();
        say(storageWords());
      }
      drawn();
    },

    // A part of the last frame changed (the cursor's cell).
    drawPart(pixels, x, y, width, height, cursor) {
      sourceContext.putImageData(imageAt(pixels), 0, 0, x, y, width, height);
      paintPart(x, y, width, height);
      page.cursorVisible = !!cursor;
      drawn();
    },

    // Resolves with 1 when a key came, 0 when the time ran out (-1: no time limit).
    wait(timeoutMs) {
      if (keys.length > 0) return Promise.resolve(1);
      if (page.waits === 0) {
        page.firstWaitAt = performance.now();
        setTimeout(startServiceWorker, 0);
      }
      page.waits++;
      page.waiting = true;
      return new Promise(resolve => {
        let timer = 0;
        const done = (result) => {
          wake = null;
          shown = null;
          page.waiting = false;
          clearTimeout(timer);
          resolve(result);
        };
        wake = () => done(1);
        // Nobody sees a hidden page blink: it sleeps until it is shown again.
        if (timeoutMs >= 0 && !document.hidden) timer = setTimeout(() => done(0), timeoutMs);
        shown = () => done(0);
      });
    },

    // The oldest key: its value written to the buffer, the modifiers returned
    // as bits (1 Ctrl, 2 Alt, 4 Shift); -1 when none is left.
    takeKey(buffer, size) {
      const k = keys.shift();
      if (!k) return -1;
      stringToUTF8(k.key.length < 16 ? k.key : '', buffer, size);
      return (k.ctrl ? 1 : 0) | (k.alt ? 2 : 0) | (k.shift ? 4 : 0);
    },

    // A square wave for the tone's length, in time with the ones before it;
    // silence of the same length before the first key or without sound.
    async tone(frequency, seconds, peak, fade) {
      if (!(seconds > 0)) return;
      if (!(await soundReady())) {
        await sleep(seconds * 1000);
        return;
      }
      const start = Math.max(audio.currentTime, soundEnd);
      const end = start + seconds;
      soundEnd = end;
      if (frequency > 0 && frequency < audio.sampleRate / 2) {
        const oscillator = audio.createOscillator();
        const gain = audio.createGain();
        oscillator.type = 'square';
        oscillator.frequency.value = frequency;
        const edge = Math.min(fade, seconds / 2);
        gain.gain.setValueAtTime(0, start);
        gain.gain.linearRampToValueAtTime(peak, start + edge);
        gain.gain.setValueAtTime(peak, end - edge);
        gain.gain.linearRampToValueAtTime(0, end);
        oscillator.connect(gain).connect(audio.destination);
        oscillator.start(start);
        oscillator.stop(end);
      }
      suspendLater(end - audio.currentTime + kSilenceBeforeSuspend);
      // Woken a little before the end, so that the next tone is scheduled while
      // this one still sounds: a late timer must not leave a hole in a tune.
      await sleep(Math.max(0, (end - audio.currentTime - kToneLead) * 1000));
    },

    // The game is over: the page says so, and how to go on.
    async ended(status, message) {
      await this.syncFiles();
      const now = stamps();
      const saved = status === 0 && (now['CAPI.DAT'] !== fileStamps['CAPI.DAT']);
      const notKept = storageRefused ? 'this browser refuses the page its storage'
          : !owner ? 'the game is open in another tab, which keeps the files'
          : ['CAPI.DAT', 'ASSET.DAT'].filter(n => writeResults[n])
                .map(n => n + ' could not be written (' + writeResults[n] + ')').join('; ');
      page.ended = {status, saved, kept: saved && !notKept, message};
      page.waiting = false;
      unsaved = false;
      say(storageWords());
      if (message) {
        showNotice('THE GAME HAS ENDED', message + '. Reload the page to start again.');
      } else if (saved && notKept) {
        showNotice('THE GAME COULD NOT BE KEPT',
                   'The saved game is gone with the page: ' + notKept + '.');
      } else if (saved) {
        showNotice('THE GAME IS SAVED',
                   'To continue it, reload the page and answer Y to "DO YOU WANT TO CONTINUE THE LAST GAME".');
      } else {
        showNotice('THE GAME HAS ENDED', 'Reload the page for a new game.');
      }
    },

    // The page could not start the game: says why, and what to do.
    failed(what) {
      if (page.ended) return;
      page.ended = {status: 1, saved: false, message: what};
      document.body.classList.add('started');
      if (location.protocol === 'file:')
        showNotice('THE GAME COULD NOT START', window.capFromDisk || what, '');
      else
        showNotice('THE GAME COULD NOT START', 'The game\'s program could not be loaded (' + what +
                   '). Check the connection and reload the page.');
    },
  };
})();

// The program file carries the page's version, so a new build is never mixed
// with an old one from a cache.
Module.capVersion = (() => {
  const script = document.currentScript;
  return script && script.src ? new URL(script.src).search : '';
})();
Module.locateFile = (path, prefix) => prefix + path + Module.capVersion;
Module.capErrors = [];
Module.printErr = (text) => {
  Module.capErrors.push(text);
  if (Module.capErrors.length > 5) Module.capErrors.shift();
  console.warn(text);
};
Module.onAbort = (what) => {
  const detail = Module.capErrors.filter(t => /wasm|fetch|compile|failed/i.test(t)).pop();
  Module.capPage.failed(detail || String(what));
};
// A failure before the title (the program file's fetch, say) is told with its cause.
window.addEventListener('unhandledrejection', (event) => {
  if (Module.capPage.page.frames === 0) Module.capPage.failed(String(event.reason));
});
// Browsers fetch no program from a page opened from disk.
if (location.protocol !== 'file:') {
  Module.capPage.startStorage();
  Module.capPage.offerInstall();
}
else {
  Module.instantiateWasm = () => {
    Module.capPage.failed('the browser loads no program from a file on disk');
    return {};
  };
}
// The program as the page's head compiled it while this script loaded. A
// server that sends it under another type than application/wasm gets it
// compiled from its bytes, as Emscripten's own loader does.
if (location.protocol !== 'file:' && window.capProgram) {
  Module.instantiateWasm = (imports, receive) => {
    const file = Module.locateFile('capitolium.wasm', '');
    window.capProgram
        .catch(reason => {
          err('wasm streaming compile failed: ' + reason);
          return fetch(file, {credentials: 'same-origin'}).then(response => {
            if (!response.ok) throw 'failed to load wasm binary file at \'' + file + '\'';
            return response.arrayBuffer();
          }).then(bytes => WebAssembly.compile(bytes));
        })
        .then(program => WebAssembly.instantiate(program, imports))
        .then(instance => receive(instance), reason => {
          err('failed to asynchronously prepare wasm: ' + reason);
          abort(reason);
        });
    return {};
  };
}
Module.preRun = Module.preRun || [];
Module.preRun.push(() => Module.capPage.setUp());
