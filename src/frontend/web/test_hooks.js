// SPDX-License-Identifier: MIT
// Built into the page only for its tests (CAPITOLIUM_WEB_TEST_HOOKS): the
// screen model as text and colours, the renderer's image of it, and the files
// in the page's folder.
'use strict';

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
  // The files as the game finds them (loaded from the storage first).
  async readFile(name) {
    await Module.capPage.loadFiles();
    try {
      return Array.from(FS.readFile('/capitolium/' + name));
    } catch (e) {
      return null;
    }
  },
  async writeFile(name, bytes) {
    await Module.capPage.loadFiles();
    FS.writeFile('/capitolium/' + name, new Uint8Array(bytes));
    return Module.capPage.syncFiles();
  },
};
