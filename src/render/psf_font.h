// SPDX-License-Identifier: MIT
// Console fonts in the PSF formats (version 1 and 2) with their Unicode
// table, read from bytes already decompressed, and the 256 glyphs of code
// page 437 built from one. The bytes come from a file anyone may have
// replaced: every size, count and offset is checked before it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace cap {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

struct PsfFont {
    int glyph_count = 0;
    // kGlyphHeight bytes a glyph, one byte a scan line, the leftmost pixel in
    // the highest bit.
    std::vector<std::uint8_t> bitmaps;
    // (Unicode character, glyph index), sorted by character; the first glyph
    // listed for a character wins.
    std::vector<std::pair<char32_t, int>> unicode;
};

struct PsfResult {
    bool ok = false;
    PsfFont font;
    std::string error; // when not ok: what is wrong with the font, for the player
};

// Reads a PSF1 or PSF2 font of 8x16 glyphs that has a Unicode table.
PsfResult parse_psf(std::span<const std::uint8_t> data);

// The glyph index the font shows a character with, -1 when it has none.
int glyph_for(const PsfFont &font, char32_t ch);

// The 256 glyphs of the screen's codes.
struct Glyphs {
    std::uint8_t rows[256][kGlyphHeight]; // top scan line first, leftmost pixel the highest bit
    bool missing[256];                    // the font lacks the code: rows hold the stand-in
};

// The stand-in shown for a code the font lacks: the outline of a box.
extern const std::uint8_t kMissingGlyph[kGlyphHeight];

// Each code through its Unicode character to the font's glyph; a code the
// font lacks gets the stand-in and is marked missing.
Glyphs cp437_glyphs(const PsfFont &font);

// The codes marked missing, in order.
std::vector<int> missing_codes(const Glyphs &glyphs);

} // namespace cap
