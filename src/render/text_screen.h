// SPDX-License-Identifier: MIT
// The screen model drawn pixel by pixel as the colour text mode shows it: 80x25
// cells of 8x16 pixels (640x400), the 16 colours of the hardware's palette,
// blinking cells and the blinking underline cursor. A plain function of the
// model, the glyphs and the blink phases, so that any front-end (a window, a
// web page) and the tests draw the same pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "console/screen.h"
#include "render/psf_font.h"

namespace cap {

constexpr int kScreenWidth = kCols * kGlyphWidth;   // 640
constexpr int kScreenHeight = kRows * kGlyphHeight; // 400
// An image is RGBA: four bytes a pixel in the order red, green, blue, alpha
// (always 255) in memory, rows from the top, kScreenWidth pixels a row.
constexpr int kImageBytes = kScreenWidth * kScreenHeight * 4;

// The text mode's rates: blinking cells are on and off for equal halves of
// about half a second; the cursor blinks twice as fast.
constexpr int kBlinkHalfMs = 250;
constexpr int kCursorHalfMs = 125;

// The cursor's scan lines within its cell (counted from 0 at the top): the
// underline the hardware shows in a 16-line cell.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb &) const = default;
};

// Colour 0-15 of the palette (higher bits are ignored): brown is (170, 85,
// 0), light grey (170, 170, 170), the bright colours have 85 added.
Rgb text_colour(int colour);

// The colour of the margin around the text area.
Rgb border_colour(const ScreenModel &model);

// The phases of a clock in milliseconds: blinking cells show their
// characters, the cursor shows.
bool blink_phase_on(long long ms);
bool cursor_phase_on(long long ms);

// Whether a cell of the model blinks, and whether the cursor shows at all:
// only then does the picture change with the phases.
bool has_blinking_cells(const ScreenModel &model);
bool cursor_shown(const ScreenModel &model);

// Milliseconds from the clock's ms to just past the next turn of a phase that
// shows on this model; -1 when nothing on it blinks (a front-end may then wait
// for the next key without a time-out).
int ms_to_next_phase_turn(const ScreenModel &model, long long ms);

// Draws one cell (row 1-25, column 1-80) into a whole-screen image of colour
// numbers (0-15, one byte a pixel, kScreenWidth a row): the same pixels as
// render_cell, for a front-end that maps the 16 colours to its own pixels once.
void render_cell_colours(const ScreenModel &model, const Glyphs &glyphs, int row, int col,
                         bool blink_on, bool cursor_on, std::uint8_t *colours);

// Draws one cell (row 1-25, column 1-80) into a whole-screen image.
void render_cell(const ScreenModel &model, const Glyphs &glyphs, int row, int col, bool blink_on,
                 bool cursor_on, std::uint8_t *image);

// Draws the whole screen into an image of kImageBytes bytes.
void render_text_screen(const ScreenModel &model, const Glyphs &glyphs, bool blink_on,
                        bool cursor_on, std::uint8_t *image);
std::vector<std::uint8_t> render_text_screen(const ScreenModel &model, const Glyphs &glyphs,
                                             bool blink_on, bool cursor_on);

} // namespace cap
