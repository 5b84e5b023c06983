// SPDX-License-Identifier: MIT
// Games that travel, on the page: the saved game and the high scores saved to
// a file and opened from one (the carried-game file of the terminal's
// --export and --import, written and checked by the program itself), the
// transcript of what the screen said, a recording opened to be replayed, and
// the browser asked to keep the page's storage at the first save.
'use strict';
Module.capTravel = (() => {
  // The files the program and the page hand each other (page_travel.cpp).
  const kTranscript = '/tmp/capitolium-transcript.txt';
  const kRecording = '/tmp/capitolium-replay.rec';
  const kCarriedOut = '/tmp/capitolium-out.capitolium';
  const kCarriedIn = '/tmp/capitolium-in.capitolium';
  const kGameFile = '/capitolium/CAPI.DAT';
  const kReplayKey = 'capitolium-replay'; // a recording kept across the reload that plays it
  let words = '';          // what this part of the page has to say on the bar
  let persistWords = '';   // the browser's answer about keeping the storage, said beside it
  let savedAtLoad = null;  // CAPI.DAT's stamp when the page started
  let persistAsked = false;
  let dialog = null, toggle = null;
  const travel = {offered: null, persisted: null};

  function tell(text) {
    words = text;
    if (Module.capPage.tell) Module.capPage.tell();
  }

  function stampOfGame() {
    try {
      const node = FS.lookupPath(kGameFile).node;
      return node.id + ':' + node.timestamp + ':' + node.usedBytes;
    } catch (e) {
      return '';
    }
  }

  // Hands a file to the player: the share sheet where the browser shares
  // files (phones), else a download.
  async function offer(bytes, name, type) {
    travel.offered = {name, bytes};
    const file = new File([bytes], name, {type});
    if (navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
      try {
        await navigator.share({files: [file], title: name});
        return;
      } catch (e) {
        if (e && e.name === 'AbortError') return; // the player closed the sheet
      }
    }
    const url = URL.createObjectURL(file);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function saveToFile() {
    const cause = UTF8ToString(Module._cap_web_export());
    if (cause) {
      tell('Nothing was saved to a file: ' + cause + '.');
      return;
    }
    await offer(FS.readFile(kCarriedOut), 'capitolium-game.capitolium', 'application/octet-stream');
    tell('');
  }

  async function openSaved(file) {
    FS.writeFile(kCarriedIn, new Uint8Array(await file.arrayBuffer()));
    let cause = UTF8ToString(Module._cap_web_import(0));
    if (cause.startsWith('!') &&
        window.confirm('A saved game is kept here already. Replace it with the one of ' + file.name +
                       '? (The old one is kept beside it as a backup.)'))
      cause = UTF8ToString(Module._cap_web_import(1));
    try { FS.unlink(kCarriedIn); } catch (e) { /* gone already */ }
    if (cause) {
      tell(file.name + ' was not opened, nothing was changed: ' + cause.replace(/^!/, '') + '.');
      return;
    }
    await Module.capPage.syncFiles();
    tell('The saved game of ' + file.name + ' is in place: reload the page and answer Y to ' +
         '"DO YOU WANT TO CONTINUE THE LAST GAME".');
  }

  async function saveTranscript() {
    let bytes = new Uint8Array(0);
    try { bytes = FS.readFile(kTranscript); } catch (e) { /* nothing said yet */ }
    await offer(bytes, 'capitolium-transcript.txt', 'text/plain');
  }

  async function openRecording(file) {
    const text = await file.text();
    if (!text.startsWith('CAPITOLIUM RECORDING ')) {
      tell(file.name + ' is not a recording of this game.');
      return;
    }
    try {
      sessionStorage.setItem(kReplayKey, text);
    } catch (e) {
      tell(file.name + ' cannot be replayed here: ' + e.message + '.');
      return;
    }
    location.reload();
  }

  // At the first save: the browser is asked to keep the page's storage, and
  // where it will not, the bar says so and how to keep the game anyway.
  async function askToKeep() {
    if (persistAsked || savedAtLoad === null || stampOfGame() === savedAtLoad || !stampOfGame())
      return;
    persistAsked = true;
    let kept = false;
    try {
      if (navigator.storage && navigator.storage.persist)
        kept = (navigator.storage.persisted && await navigator.storage.persisted()) ||
               await navigator.storage.persist();
    } catch (e) {
      kept = false;
    }
    travel.persisted = kept;
    if (!kept) {
      persistWords = 'The browser did not agree to keep this page\'s storage for good: it may ' +
                     'clear the saved game. Use "Save to a file" to keep a copy.';
      if (Module.capPage.tell) Module.capPage.tell();
    }
  }

  function setUpDialog() {
    dialog = document.getElementById('travel');
    toggle = document.getElementById('travel-toggle');
    if (!dialog || !toggle) return;
    const close = () => {
      dialog.hidden = true;
      toggle.setAttribute('aria-expanded', 'false');
      toggle.focus({preventScroll: true});
    };
    toggle.addEventListener('click', (event) => {
      event.stopPropagation(); // the page would give the keyboard back to the game
      dialog.hidden = !dialog.hidden;
      toggle.setAttribute('aria-expanded', String(!dialog.hidden));
      if (!dialog.hidden) dialog.querySelector('button').focus({preventScroll: true});
    });
    // The dialog's keys are its own, never the game's: Esc closes it.
    dialog.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Escape') close();
    });
    dialog.addEventListener('click', (event) => event.stopPropagation());
    const on = (id, action) => {
      const button = document.getElementById(id);
      if (button) button.addEventListener('click', () => action());
    };
    const chosen = (id, action) => {
      const input = document.getElementById(id);
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        input.value = '';
        if (file) action(file).then(close, e => tell(file.name + ': ' + e.message));
      });
      return () => input.click();
    };
    on('save-to-file', () => saveToFile().then(close));
    on('open-saved', chosen('saved-file', openSaved));
    on('save-transcript', () => saveTranscript().then(close));
    on('open-recording', chosen('recording-file', openRecording));
    on('travel-close', close);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    setUpDialog();
    let text = null;
    try {
      text = sessionStorage.getItem(kReplayKey);
      sessionStorage.removeItem(kReplayKey);
    } catch (e) { /* no session storage: nothing to replay */ }
    if (text) FS.writeFile(kRecording, text);
    // Once the stored files are in place: their stamp tells a save made since.
    const load = Module.capPage.loadFiles;
    Module.capPage.loadFiles = async function () {
      await load.call(this);
      savedAtLoad = stampOfGame();
    };
    const sync = Module.capPage.syncFiles;
    Module.capPage.syncFiles = async function () {
      await sync.call(this);
      // Not awaited: a browser may ask its player first (Firefox does), and
      // the game must not wait for that answer.
      askToKeep();
    };
  });

  return Object.assign(travel, {
    words: () => [words, persistWords].filter(w => w).join(' '),
    replayRefused(cause) {
      tell('The recording cannot be replayed: ' + cause + '.');
    },
  });
})();
