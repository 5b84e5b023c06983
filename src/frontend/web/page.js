// SPDX-License-Identifier: MIT
// The page's side of the web front-end: the canvas, the keyboard, the sound,
// the files kept in the browser's storage, and what the page shows once the
// game has ended. The game calls in through the few functions of capPage;
// window.capitolium lets a test (or a curious player) read the screen.
'use strict';

Module.capPage = (() => {
  const kWidth = 640;
  const kHeight = 400;
  const kFolder = '/capitolium';
  const kFiles = ['CAPI.DAT', 'ASSET.DAT', 'SCARE'];

  let canvas = null;
  let context = null;
  let notice = null;
  const keys = [];   // keydown events not yet taken by the game
  let wake = null;   // ends the game's wait for a key
  let shown = null;  // ends it when a hidden page is shown again
  let audio = null;  // made at the first key: browsers start sound only after a gesture
  const kToneLead = 0.05; // seconds of sound queued ahead of the game
  let soundEnd = 0;  // when the tones scheduled so far end, in the audio clock
  let fileStamps = '';   // the files as the game found them
  let syncedStamps = ''; // the files as last written to the storage

  const page = {
    get audio() { return audio ? audio.state : 'none'; },
    frames: 0,          // frames drawn
    waits: 0,           // waits for a key begun
    firstWaitAt: 0,     // when the game first waited (its title drawn whole)
    waiting: false,     // the game waits for a key now
    blinkVisible: true, // the blink phases of the last frame drawn
    cursorVisible: true,
    border: '#000000',
    keyTimes: [],       // when keys came, for the measurements
    frameTimes: [],     // when frames were drawn
    ended: null,
  };

  function fitCanvas() {
    if (!canvas) return;
    // Whole factors only, in device pixels, so every cell keeps sharp edges.
    const ratio = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / kWidth,
                                                   window.innerHeight * ratio / kHeight)));
    canvas.style.width = (kWidth * factor / ratio) + 'px';
    canvas.style.height = (kHeight * factor / ratio) + 'px';
  }

  function setUp() {
    canvas = document.getElementById('screen');
    notice = document.getElementById('notice');
    context = canvas.getContext('2d', {alpha: false});
    canvas.width = kWidth;
    canvas.height = kHeight;
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden && shown) shown();
    });
    const focus = () => { if (!page.ended) canvas.focus({preventScroll: true}); };
    canvas.addEventListener('pointerdown', focus);
    document.body.addEventListener('click', focus);
    focus();
  }

  function startAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
      audio.resume();
    } catch (e) {
      audio = null;
    }
  }

  // Keys that belong to the browser (reload, full screen, its tools) and
  // shortcuts with Ctrl or Meta keep their usual effect.
  function browserKeeps(event) {
    return event.ctrlKey || event.metaKey || event.altKey ||
        event.key === 'F5' || event.key === 'F11' || event.key === 'F12';
  }

  function onKeyDown(event) {
    // Once the game has ended the keys are the page's again (Enter reloads).
    if (event.isComposing || event.metaKey || page.ended) return;
    if (event.target instanceof Element && event.target.closest('button')) return; // the button's
    startAudio();
    if (!browserKeeps(event)) event.preventDefault();
    keys.push({key: event.key, ctrl: event.ctrlKey, alt: event.altKey, shift: event.shiftKey});
    remember(page.keyTimes, performance.now());
    if (wake) wake();
  }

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

  // The files' names, nodes and times: it changes when the game writes one.
  function stamps() {
    return kFiles.map(name => {
      try {
        const node = FS.lookupPath(kFolder + '/' + name).node;
        return name + ':' + node.id + ':' + node.timestamp + ':' + node.usedBytes;
      } catch (e) {
        return name + ':-';
      }
    }).join(' ');
  }

  // A browser may refuse its storage (some private windows do): the game
  // then plays with files that last as long as the page.
  let storageFailed = false;
  function syncfs(populate) {
    return new Promise(resolve => FS.syncfs(populate, error => {
      if (error) {
        storageFailed = true;
        console.warn('capitolium: the browser\'s storage failed:', error);
      }
      resolve();
    }));
  }

  function show(text, detail) {
    notice.querySelector('.title').textContent = text;
    notice.querySelector('.detail').textContent = detail;
    notice.hidden = false;
    notice.querySelector('button').focus();
  }

  return {
    page,
    setUp,

    // The saved game and the high scores live in the browser's storage.
    async loadFiles() {
      FS.mkdir(kFolder);
      FS.mount(IDBFS, {}, kFolder);
      await syncfs(true);
      FS.chdir(kFolder);
      fileStamps = syncedStamps = stamps();
    },

    // Writes what changed since the last time; nothing to do (the usual
    // case: most waits follow no save) costs a look at three names.
    async syncFiles() {
      const now = stamps();
      if (now === syncedStamps) return;
      await syncfs(false);
      syncedStamps = now;
    },

    draw(pixels, border, blink, cursor) {
      context.putImageData(imageAt(pixels), 0, 0);
      if (border !== page.border) {
        page.border = border;
        document.body.style.backgroundColor = border;
      }
      page.blinkVisible = !!blink;
      page.cursorVisible = !!cursor;
      drawn();
    },

    // A part of the last frame changed (the cursor's cell).
    drawPart(pixels, x, y, width, height, cursor) {
      context.putImageData(imageAt(pixels), 0, 0, x, y, width, height);
      page.cursorVisible = !!cursor;
      drawn();
    },

    // Resolves with 1 when a key came, 0 when the time ran out (-1: no time limit).
    wait(timeoutMs) {
      if (keys.length > 0) return Promise.resolve(1);
      if (page.waits === 0) page.firstWaitAt = performance.now();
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
      if (!audio || audio.state !== 'running') {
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
      // Woken a little before the end, so that the next tone is scheduled while
      // this one still sounds: a late timer must not leave a hole in a tune.
      await sleep(Math.max(0, (end - audio.currentTime - kToneLead) * 1000));
    },

    // The game is over: the page says so, and how to go on.
    async ended(status, message) {
      await this.syncFiles();
      const saved = stamps() !== fileStamps && status === 0;
      page.ended = {status, saved, message};
      page.waiting = false;
      if (message) {
        show('THE GAME HAS ENDED', message + '. Reload the page to start again.');
      } else if (saved && storageFailed) {
        show('THE GAME COULD NOT BE KEPT',
             'This browser refused the page its storage, so the saved game is gone with the page.');
      } else if (saved) {
        show('THE GAME IS SAVED',
             'To continue it, reload the page and answer Y to "DO YOU WANT TO CONTINUE THE LAST GAME".');
      } else {
        show('THE GAME HAS ENDED', 'Reload the page for a new game.');
      }
    },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(() => Module.capPage.setUp());

// What tests read: the screen model as text and colours, the renderer's image
// of it, and the files in the browser's storage.
window.capitolium = {
  get page() { return Module.capPage.page; },
  screenText() {
    return UTF8ToString(Module._cap_web_screen_text()).split('\n').slice(0, 25);
  },
  // 25 rows of 80 cells: [code, foreground, background].
  screenCells() {
    const at = Module._cap_web_screen_cells();
    const rows = [];
    for (let r = 0; r < 25; r++) {
      const row = [];
      for (let c = 0; c < 80; c++) {
        const i = at + (r * 80 + c) * 3;
        row.push([HEAPU8[i], HEAPU8[i + 1], HEAPU8[i + 2]]);
      }
      rows.push(row);
    }
    return rows;
  },
  // The renderer's 640x400 RGBA image of the screen model as it is now.
  rendered(blinkVisible, cursorVisible) {
    const at = Module._cap_web_render(blinkVisible ? 1 : 0, cursorVisible ? 1 : 0);
    return HEAPU8.slice(at, at + 640 * 400 * 4);
  },
  readFile(name) {
    try {
      return Array.from(FS.readFile('/capitolium/' + name));
    } catch (e) {
      return null;
    }
  },
  writeFile(name, bytes) {
    FS.writeFile('/capitolium/' + name, new Uint8Array(bytes));
    return Module.capPage.syncFiles();
  },
};
