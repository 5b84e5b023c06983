// SPDX-License-Identifier: MIT
#include "render/text_screen.h"

#include <algorithm>
#include <cstring>

namespace cap {

namespace {

// The palette of the colour text mode, in the order of the colour numbers.
constexpr Rgb kPalette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

void put(std::uint8_t *p, Rgb c) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
}

} // namespace

Rgb text_colour(int colour) {
    return kPalette[colour & 15];
}

Rgb border_colour(const ScreenModel &model) {
    return text_colour(model.border);
}

bool blink_phase_on(long long ms) {
    return (ms / kBlinkHalfMs) % 2 == 0;
}

bool cursor_phase_on(long long ms) {
    return (ms / kCursorHalfMs) % 2 == 0;
}

bool has_blinking_cells(const ScreenModel &model) {
    for (const auto &row : model.cells)
        for (const Cell &c : row)
            if (c.fg >= 16) return true;
    return false;
}

bool cursor_shown(const ScreenModel &model) {
    return model.cursor_visible;
}

int ms_to_next_phase_turn(const ScreenModel &model, long long ms) {
    long long next = -1;
    if (has_blinking_cells(model)) next = kBlinkHalfMs - ms % kBlinkHalfMs;
    if (cursor_shown(model)) {
        const long long c = kCursorHalfMs - ms % kCursorHalfMs;
        if (next < 0 || c < next) next = c;
    }
    return next < 0 ? -1 : static_cast<int>(next) + 1;
}

namespace {

// What one cell shows: its colours and the bits of each of its scan lines.
struct CellLines {
    std::uint8_t fg, bg;
    std::uint8_t bits[kGlyphHeight];
};

CellLines cell_lines(const ScreenModel &model, const Glyphs &glyphs, int row, int col,
                     bool blink_on, bool cursor_on) {
    const Cell &cell = model.at(row, col);
    CellLines out{
        static_cast<std::uint8_t>(cell.fg & 15), static_cast<std::uint8_t>(cell.bg & 7), {}};
    // A blinking cell in its off half shows its background only.
    if (cell.fg < 16 || blink_on) std::memcpy(out.bits, glyphs.rows[cell.code], kGlyphHeight);
    // The cursor stays on the screen as the terminal keeps it: within the cells.
    const bool cursor_here = cursor_on && cursor_shown(model) &&
                             std::clamp(model.row, 1, kRows) == row &&
                             std::clamp(model.col, 1, kCols) == col;
    if (cursor_here)
        for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) out.bits[line] = 0xff;
    return out;
}

// The plain form, a pixel at a time: a line of 8 colour numbers every
// `stride` bytes from `out`.
void cell_colours(const CellLines &cell, std::uint8_t *out, std::size_t stride) {
    for (int line = 0; line < kGlyphHeight; ++line, out += stride)
        for (int x = 0; x < kGlyphWidth; ++x)
            out[x] = (cell.bits[line] & (0x80 >> x)) ? cell.fg : cell.bg;
}

// For each line of bits, its 8 pixels as bytes of all ones (the foreground's)
// or zeros, in the order they lie in memory.
struct LineMasks {
    std::uint64_t of[256];
    LineMasks() : of{} {
        for (int bits = 0; bits < 256; ++bits) {
            std::uint8_t bytes[kGlyphWidth];
            for (int x = 0; x < kGlyphWidth; ++x) bytes[x] = (bits & (0x80 >> x)) ? 0xff : 0;
            std::memcpy(&of[bits], bytes, sizeof bytes);
        }
    }
};

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// The same colour numbers a line of 8 at once, as the window draws whole
// screens often.
void cell_colours_fast(const CellLines &cell, std::uint8_t *out, std::size_t stride) {
    static const LineMasks masks;
    const std::uint64_t bg = cell.bg * kEveryByte, flip = (cell.fg ^ cell.bg) * kEveryByte;
    for (int line = 0; line < kGlyphHeight; ++line, out += stride) {
        const std::uint64_t pixels = bg ^ (flip & masks.of[cell.bits[line]]);
        std::memcpy(out, &pixels, sizeof pixels);
    }
}

std::size_t cell_origin(int row, int col) {
    return static_cast<std::size_t>((row - 1) * kGlyphHeight) * kScreenWidth +
           static_cast<std::size_t>((col - 1) * kGlyphWidth);
}

} // namespace

void render_cell_colours(const ScreenModel &model, const Glyphs &glyphs, int row, int col,
                         bool blink_on, bool cursor_on, std::uint8_t *colours) {
    cell_colours_fast(cell_lines(model, glyphs, row, col, blink_on, cursor_on),
                      colours + cell_origin(row, col), kScreenWidth);
}

void render_cell(const ScreenModel &model, const Glyphs &glyphs, int row, int col, bool blink_on,
                 bool cursor_on, std::uint8_t *image) {
    std::uint8_t colours[kGlyphHeight][kGlyphWidth];
    cell_colours(cell_lines(model, glyphs, row, col, blink_on, cursor_on), &colours[0][0],
                 kGlyphWidth);
    std::uint8_t *p = image + cell_origin(row, col) * 4;
    for (int line = 0; line < kGlyphHeight; ++line, p += kScreenWidth * 4)
        for (int x = 0; x < kGlyphWidth; ++x) put(p + x * 4, text_colour(colours[line][x]));
}

void render_text_screen(const ScreenModel &model, const Glyphs &glyphs, bool blink_on,
                        bool cursor_on, std::uint8_t *image) {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            render_cell(model, glyphs, r, c, blink_on, cursor_on, image);
}

std::vector<std::uint8_t> render_text_screen(const ScreenModel &model, const Glyphs &glyphs,
                                             bool blink_on, bool cursor_on) {
    std::vector<std::uint8_t> image(kImageBytes);
    render_text_screen(model, glyphs, blink_on, cursor_on, image.data());
    return image;
}

} // namespace cap
