// SPDX-License-Identifier: MIT
// The page for players who hear it: each wait's narration (the lines that
// changed, then the prompt) goes to a visually hidden live region that screen
// readers announce; the canvas says what it is and how to hear it; F2 or the
// "Read the whole screen" button says the whole screen again (the prompt
// last), F3 the balance sheet and the economic line, F4 the last message,
// without the game seeing a key. While typing, only the change is announced.
// Shift+Tab leaves the game for the page's buttons.
'use strict';

Module.capNarration = (() => {
  const kWholeScreenKey = 'F2';
  const kAccountsKey = 'F3';
  const kLastMessageKey = 'F4';
  let region = null;
  let canvas = null;

  // Lines as the region's children, one element each: screen readers announce
  // what is added, and a line stays a line in braille.
  function put(lines) {
    const parts = lines.filter(line => line !== '').map(line => {
      const div = document.createElement('div');
      div.textContent = line;
      return div;
    });
    region.replaceChildren(...parts);
  }

  function sayWholeScreen() {
    put(UTF8ToString(Module._cap_web_screen_words()).split('\n'));
  }

  // The keys to hear again, each with what it says.
  const kSayAgain = {
    [kWholeScreenKey]: sayWholeScreen,
    [kAccountsKey]: () => put(UTF8ToString(Module._cap_web_account_words()).split('\n')),
    [kLastMessageKey]: () => put(UTF8ToString(Module._cap_web_last_message()).split('\n')),
  };

  function hidden(element) {
    element.classList.add('cap-visually-hidden');
    return element;
  }

  function setUp() {
    const style = document.createElement('style');
    style.textContent =
        '.cap-visually-hidden:not(:focus) { position: absolute; width: 1px; height: 1px;' +
        ' margin: -1px; padding: 0; overflow: hidden; clip-path: inset(50%);' +
        ' white-space: nowrap; border: 0; }' +
        '#read-screen:focus { position: fixed; left: 0.5em; top: 0.5em; font: 16px monospace; }';
    document.head.append(style);

    canvas = document.getElementById('screen');
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-label',
                        'CAPITOLIUM, a game of text and keys. Each new screen is read out ' +
                        'as it comes; press ' + kWholeScreenKey + ' to hear the whole screen, ' +
                        kAccountsKey + ' the balance sheet, ' + kLastMessageKey +
                        ' the last message, Shift+Tab for the page\'s buttons.');
    canvas.setAttribute('aria-keyshortcuts',
                        [kWholeScreenKey, kAccountsKey, kLastMessageKey].join(' '));

    region = hidden(document.createElement('div'));
    region.id = 'narration';
    region.setAttribute('aria-live', 'polite');
    document.body.append(region);

    const button = hidden(document.createElement('button'));
    button.id = 'read-screen';
    button.type = 'button';
    button.textContent = 'Read the whole screen';
    button.setAttribute('aria-keyshortcuts', kWholeScreenKey);
    // The click also reaches the page, which gives the keyboard back to the game.
    button.addEventListener('click', sayWholeScreen);
    canvas.before(button);

    // Before the game's own keys: F2 is no key the game asks for, and Shift+Tab
    // moves the focus as on any page, so the keyboard is never held captive.
    window.addEventListener('keydown', event => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key === 'Tab' && event.shiftKey && event.target === canvas) {
        event.stopImmediatePropagation();
      } else if (Object.hasOwn(kSayAgain, event.key)) {
        event.preventDefault();
        event.stopImmediatePropagation();
        kSayAgain[event.key]();
      }
    }, true);
  }

  return {
    setUp,
    // One wait: the changed lines and the prompt last; while typing, the
    // change alone (the character typed, or what Backspace took back).
    say(lines, prompt, change) {
      if (!region) return;
      put(change ? [change] : [...lines.split('\n'), prompt]);
    },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(() => Module.capNarration.setUp());
