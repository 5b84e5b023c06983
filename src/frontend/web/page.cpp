// SPDX-License-Identifier: MIT
// The web page: the screen model drawn on a canvas by the shared renderer,
// keys from the page's keyboard events, tones through Web Audio and the files
// in the browser's storage. The game's blocking waits become waits of the
// browser's event loop (Asyncify), so the page never freezes and no wait polls:
// each one sleeps until a key comes or something on the screen blinks.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "frontend/audio/tone_render.h"
#include "frontend/web/font_data.h"
#include "frontend/web/page_narration.h"
#include "frontend/web/page_travel.h"
#include "frontend/web/web_keys.h"
#include "game/program.h"
#include "platform/glyphs.h"
#include "platform/services.h"
#include "platform/steady_clock.h"
#include "platform/utf8.h"
#include "render/psf_font.h"
#include "render/screen_fit.h"
#include "render/text_screen.h"

// The page's side (page.js).
EM_JS(void, js_prepare_files, (), { Module.capPage.prepareFiles(); });
EM_ASYNC_JS(void, js_load_files, (), { await Module.capPage.loadFiles(); });
EM_ASYNC_JS(void, js_sync_files, (), { await Module.capPage.syncFiles(); });
EM_ASYNC_JS(int, js_wait, (int timeout_ms), { return await Module.capPage.wait(timeout_ms); });
EM_ASYNC_JS(void, js_tone, (double frequency, double seconds, double peak, double fade),
            { await Module.capPage.tone(frequency, seconds, peak, fade); });
EM_ASYNC_JS(void, js_ended, (int status, const char *message),
            { await Module.capPage.ended(status, UTF8ToString(message)); });
EM_JS(int, js_take_key, (char *buffer, int size), { return Module.capPage.takeKey(buffer, size); });
EM_JS(void, js_draw,
      (const std::uint8_t *pixels, const char *border, bool blink, bool cursor, int kind, int row,
       int col),
      { Module.capPage.draw(pixels, UTF8ToString(border), blink, cursor, kind, row, col); });
EM_JS(void, js_draw_cell,
      (const std::uint8_t *pixels, int x, int y, int width, int height, bool cursor),
      { Module.capPage.drawPart(pixels, x, y, width, height, cursor); });

namespace cap {

namespace {

Glyphs glyphs;
std::uint8_t frame[kImageBytes]; // what the canvas shows
unsigned long drawn_version = 0; // the model's version in the last frame
bool drawn_any = false, drawn_blink = true, drawn_cursor = true;

std::string css_colour(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// What the page needs to know of the screen shown (the same numbers in
// page.js): the title, a pause for any key, the year menu, the table of high
// scores (a pause for a key too), anything else.
enum ScreenKind {
    kOtherScreen = 0,
    kTitleScreen = 1,
    kAnyKeyScreen = 2,
    kYearMenu = 3,
    kHighScores = 4
};

std::string row_text(int row) {
    std::string text;
    for (int c = 1; c <= kCols; ++c) {
        const unsigned char code = screen.at(row, c).code;
        text += static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
    }
    return text;
}

int screen_kind() {
    const std::string last = row_text(23);
    if (last.find("PRESS ANY KEY TO CONTINUE") != std::string::npos) return kTitleScreen;
    if (last.find("ENTER SELECTION ?") != std::string::npos) return kYearMenu;
    if (row_text(6).find("HIGHEST NET WORTH") != std::string::npos &&
        last.find("PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE") != std::string::npos)
        return kHighScores;
    for (int r = 1; r <= kRows; ++r)
        if (row_text(r).find("PRESS ANY KEY") != std::string::npos) return kAnyKeyScreen;
    return kOtherScreen;
}

// Draws the model when it or a blink phase changed since the last frame; a
// cursor that only blinked is drawn as its one cell.
void show() {
    const auto ms = static_cast<long long>(now_ms());
    const bool blink = blink_phase_on(ms);
    const bool cursor = cursor_phase_on(ms);
    if (!drawn_any || screen.version != drawn_version ||
        (has_blinking_cells(screen) && blink != drawn_blink)) {
        render_text_screen(screen, glyphs, blink, cursor, frame);
        js_draw(frame, css_colour(border_colour(screen)).c_str(), blink, cursor, screen_kind(),
                std::clamp(screen.row, 1, kRows), std::clamp(screen.col, 1, kCols));
        drawn_version = screen.version;
        drawn_any = true;
        drawn_blink = blink;
        drawn_cursor = cursor;
    } else if (cursor_shown(screen) && cursor != drawn_cursor) {
        const int row = std::clamp(screen.row, 1, kRows), col = std::clamp(screen.col, 1, kCols);
        render_cell(screen, glyphs, row, col, drawn_blink, cursor, frame);
        js_draw_cell(frame, (col - 1) * kGlyphWidth, (row - 1) * kGlyphHeight, kGlyphWidth,
                     kGlyphHeight, cursor);
        drawn_cursor = cursor;
    }
}

// The stored files reach the game's folder before the game sees its first
// key: the title is drawn without waiting for the browser's storage.
bool files_loaded = false;

// Hands the keys that came meanwhile to the game's queue.
void take_keys() {
    char name[64];
    for (;;) {
        int modifiers = js_take_key(name, sizeof name);
        if (modifiers < 0) return;
        if (!files_loaded) {
            js_load_files();
            files_loaded = true;
        }
        type_key(key_from_dom(name, modifiers & 1, modifiers & 2, modifiers & 4));
    }
}

void page_await_input() {
    take_keys();
    if (key_waiting()) return;
    show();
    // What the game wrote before this wait (a save, a high score) goes to the
    // browser's storage now.
    js_sync_files();
    for (;;) {
        show();
        take_keys();
        if (key_waiting()) return;
        js_wait(ms_to_next_phase_turn(screen, static_cast<long long>(now_ms())));
    }
}

void page_present() {
    take_keys();
    show();
}

void page_tone(double frequency, double seconds) {
    js_tone(frequency, seconds, kTonePeak, kToneFadeSeconds);
}

// The warning beep of the native speaker.
void page_bell() {
    js_tone(kBeepFrequency, kBeepSeconds, kTonePeak, kToneFadeSeconds);
}

} // namespace

} // namespace cap

extern "C" {

// Where the screen goes in an area of device pixels: factor, smooth, x, y,
// width, height; the window places its screen with the same function.
EMSCRIPTEN_KEEPALIVE const int *cap_web_fit(int area_width, int area_height) {
    static int fit[6];
    const cap::ScreenFit f = cap::fit_screen(area_width, area_height);
    fit[0] = f.factor;
    fit[1] = f.smooth ? 1 : 0;
    fit[2] = f.x;
    fit[3] = f.y;
    fit[4] = f.width;
    fit[5] = f.height;
    return fit;
}

} // extern "C"

#ifdef CAPITOLIUM_WEB_TEST_HOOKS
// For tests: the screen model as 25 lines of text (Unicode glyphs), its cells
// as code, foreground and background, and the renderer's image of it.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char *cap_web_screen_text() {
    static std::string text;
    text.clear();
    for (int r = 1; r <= cap::kRows; ++r) {
        for (int c = 1; c <= cap::kCols; ++c) {
            char32_t ch = cap::cp437_to_unicode(cap::screen.at(r, c).code);
            if (ch == 0) ch = ' ';
            cap::append_utf8(text, ch);
        }
        text += '\n';
    }
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t *cap_web_screen_cells() {
    static std::uint8_t cells[cap::kRows * cap::kCols * 3];
    std::uint8_t *p = cells;
    for (int r = 1; r <= cap::kRows; ++r)
        for (int c = 1; c <= cap::kCols; ++c) {
            const cap::Cell &cell = cap::screen.at(r, c);
            *p++ = cell.code;
            *p++ = cell.fg;
            *p++ = cell.bg;
        }
    return cells;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t *cap_web_render(int blink_on, int cursor_on) {
    static std::uint8_t probe[cap::kImageBytes];
    cap::render_text_screen(cap::screen, cap::glyphs, blink_on != 0, cursor_on != 0, probe);
    return probe;
}

} // extern "C"

#endif

int main() {
    using namespace cap;
    PsfResult font = parse_psf(std::span<const std::uint8_t>(kConsoleFont, kConsoleFontSize));
    if (!font.ok) {
        js_ended(1, ("capitolium: the built-in font: " + font.error).c_str());
        return 1;
    }
    glyphs = cp437_glyphs(font.font);
    js_prepare_files();

    Platform calls{.await_input = page_await_input,
                   .present = page_present,
                   .tone = page_tone,
                   .bell = page_bell};
    add_narration(calls);
    install_platform(calls);
    start_page_travel(); // the transcript, and a recording opened to be replayed

    int status = run_program();
    // The program is over: its last screen stays, without the cursor.
    render_text_screen(screen, glyphs, true, false, frame);
    js_draw(frame, css_colour(border_colour(screen)).c_str(), true, false, kOtherScreen,
            std::clamp(screen.row, 1, kRows), std::clamp(screen.col, 1, kCols));
    js_ended(status, last_exit_message().c_str());
    return status;
}
