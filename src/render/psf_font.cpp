// SPDX-License-Identifier: MIT
#include "render/psf_font.h"

#include <algorithm>
#include <string_view>

#include "platform/glyphs.h"
#include "platform/utf8.h"

namespace cap {

namespace {

// Turns the bytes of a console font into a PsfFont and builds from it the 256 glyphs the screen
// draws. parse_psf picks a parser by the leading bytes; the parser checks its header, copies the
// bitmaps through take_bitmaps, reads the character table glyph by glyph and has finish_table sort
// it. The search in glyph_for relies on that order, and cp437_glyphs runs it once per code. A
// fault in the font comes back as text in the result's error, with ok still false.
constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xb5, 0x4a, 0x86};
constexpr int kPsf1Mode512 = 0x01;
constexpr int kPsf1ModeHasTable = 0x02;
constexpr int kPsf1ModeHasSequences = 0x04;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::size_t kPsf2HeaderSize = 32;

// Lowest byte first, so 10 01 00 00 in hexadecimal gives 0x0110, or 272. The caller must have
// checked that four bytes are there. The casts come before the shifts so that a high top byte is
// not shifted into the sign of an int.
std::uint32_t read_u32(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 |
           static_cast<std::uint32_t>(data[at + 3]) << 24;
}

PsfResult failure(std::string cause) {
    PsfResult r;
    r.error = std::move(cause);
    return r;
}

std::string size_text(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The glyph bitmaps, checked to lie inside the data.
bool take_bitmaps(std::span<const std::uint8_t> data, std::size_t offset, std::uint64_t count,
                  PsfFont &font, std::string &error) {
    // The offset must not lie beyond the data, or this unsigned subtraction would wrap to a huge
    // room. A partial glyph at the end is not counted: 4100 bytes with offset 4 hold 4096 / 16 =
    // 256 glyphs, and so do 4110.
    const std::uint64_t room = (data.size() - offset) / kGlyphHeight;
    if (count == 0) {
        error = "it holds no glyphs";
        return false;
    }
    if (count > room) {
        error = "it claims " + std::to_string(count) + " glyphs but holds the data of only " +
                std::to_string(room);
        return false;
    }
    font.glyph_count = static_cast<int>(count);
    const std::size_t bytes = static_cast<std::size_t>(count) * kGlyphHeight;
    font.bitmaps.assign(data.begin() + static_cast<std::ptrdiff_t>(offset),
                        data.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
    return true;
}

// Values from 0xD800 to 0xDFFF are halves of surrogate pairs and stand for no character alone.
bool is_character(std::uint32_t cp) {
    return cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
}

void finish_table(PsfFont &font) {
    // Stable, so that the first glyph listed for a character stays first.
    std::stable_sort(font.unicode.begin(), font.unicode.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // std::unique only compares neighbours, so the sort has to come first. Entries (A,5), (B,2),
    // (A,9) become (A,5), (A,9), (B,2) and then (A,5), (B,2).
    auto last = std::unique(font.unicode.begin(), font.unicode.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; });
    font.unicode.erase(last, font.unicode.end());
}

std::string table_ends(int glyph) {
    return "its Unicode table ends inside the entry of glyph " + std::to_string(glyph);
}

// Version 1: after the glyphs, for each glyph 16-bit little-endian
// characters up to 0xFFFF; 0xFFFE starts the sequences of combining
// characters, which a one-cell screen has no use for.
PsfResult parse_psf1(std::span<const std::uint8_t> data) {
    if (data.size() < 4) return failure("it is too short to hold a font header");
    const int mode = data[2];
    const int height = data[3];
    if (height != kGlyphHeight)
        return failure("its glyphs are " + size_text(8, height) + "; the window needs 8x16");
    PsfResult r;
    const int count = (mode & kPsf1Mode512) ? 512 : 256;
    // On failure take_bitmaps has already filled r.error, and r.ok is still false.
    if (!take_bitmaps(data, 4, count, r.font, r.error)) return r;
    if (!(mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)))
        return failure("it has no Unicode table");
    // take_bitmaps has shown that the glyphs fit, so this is at most data.size() and the
    // subtraction in the loop cannot wrap.
    std::size_t at = 4 + static_cast<std::size_t>(count) * kGlyphHeight;
    for (int glyph = 0; glyph < count; ++glyph) {
        bool in_sequences = false;
        for (;;) {
            // A single byte left over also counts as a cut-off table, since each value takes two.
            if (data.size() - at < 2) return failure(table_ends(glyph));
            const std::uint32_t value = data[at] | data[at + 1] << 8;
            at += 2;
            if (value == 0xffff) break;
            // From here to the closing 0xFFFF the values are read but not stored; the next glyph
            // starts with the flag cleared.
            if (value == 0xfffe)
                in_sequences = true;
            else if (!in_sequences && is_character(value))
                r.font.unicode.emplace_back(static_cast<char32_t>(value), glyph);
        }
    }
    finish_table(r.font);
    r.ok = true;
    return r;
}

// One UTF-8 character from data at 'at' (moved past it); false when the bytes
// there are not one.
bool read_utf8(std::span<const std::uint8_t> data, std::size_t &at, char32_t &out) {
    // The view covers the whole data, so 'at' means the same offset in both.
    const std::string_view text(reinterpret_cast<const char *>(data.data()), data.size());
    out = next_code_point(text, at);
    return out != kNoCharacter;
}

// Version 2: a header of its own size, then the glyphs, then for each glyph
// UTF-8 characters up to 0xFF; 0xFE starts the sequences.
PsfResult parse_psf2(std::span<const std::uint8_t> data) {
    // The fixed fields end at byte 32, so this one check covers all the reads below.
    if (data.size() < kPsf2HeaderSize) return failure("it is too short to hold a font header");
    const std::uint32_t version = read_u32(data, 4);
    const std::uint32_t header_size = read_u32(data, 8);
    const std::uint32_t flags = read_u32(data, 12);
    const std::uint32_t count = read_u32(data, 16);
    const std::uint32_t glyph_bytes = read_u32(data, 20);
    const std::uint32_t height = read_u32(data, 24);
    const std::uint32_t width = read_u32(data, 28);
    if (version != 0) return failure("its PSF2 version " + std::to_string(version) + " is unknown");
    if (header_size < kPsf2HeaderSize)
        return failure("its header size " + std::to_string(header_size) + " is too small");
    // Needed before take_bitmaps, which subtracts this offset from the data's size. A header
    // longer than 32 bytes is accepted and its extra bytes are skipped.
    if (header_size > data.size())
        return failure("its header size " + std::to_string(header_size) +
                       " lies beyond the end of the font");
    if (width != kGlyphWidth || height != kGlyphHeight)
        return failure("its glyphs are " + size_text(width, height) + "; the window needs 8x16");
    if (glyph_bytes != kGlyphHeight)
        return failure("its glyphs take " + std::to_string(glyph_bytes) +
                       " bytes each, not the 16 of 8x16 glyphs");
    PsfResult r;
    if (!take_bitmaps(data, header_size, count, r.font, r.error)) return r;
    if (!(flags & kPsf2HasTable)) return failure("it has no Unicode table");
    std::size_t at = header_size + static_cast<std::size_t>(count) * kGlyphHeight;
    for (int glyph = 0; glyph < static_cast<int>(count); ++glyph) {
        bool in_sequences = false;
        for (;;) {
            if (at >= data.size()) return failure(table_ends(glyph));
            const std::uint8_t b = data[at];
            // Neither 0xFF nor 0xFE can occur in UTF-8, so both marks are tested before a
            // character is decoded.
            if (b == 0xff) {
                ++at;
                break;
            }
            if (b == 0xfe) {
                in_sequences = true;
                ++at;
                continue;
            }
            char32_t ch = 0;
            // Characters inside sequences are decoded too, although they are dropped, so broken
            // bytes there also fail the font.
            if (!read_utf8(data, at, ch))
                return failure("its Unicode table holds a broken UTF-8 character at glyph " +
                               std::to_string(glyph));
            if (!in_sequences) r.font.unicode.emplace_back(ch, glyph);
        }
    }
    finish_table(r.font);
    r.ok = true;
    return r;
}

} // namespace

const std::uint8_t kMissingGlyph[kGlyphHeight] = {0x00, 0x00, 0x7e, 0x42, 0x42, 0x42, 0x42, 0x42,
                                                  0x42, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x00, 0x00};

PsfResult parse_psf(std::span<const std::uint8_t> data) {
    // The length is tested first because std::equal reads as many bytes as the mark has.
    if (data.size() >= 4 && std::equal(kPsf2Magic, kPsf2Magic + 4, data.begin()))
        return parse_psf2(data);
    if (data.size() >= 2 && std::equal(kPsf1Magic, kPsf1Magic + 2, data.begin()))
        return parse_psf1(data);
    return failure("it is not a PSF console font");
}

int glyph_for(const PsfFont &font, char32_t ch) {
    auto it = std::lower_bound(font.unicode.begin(), font.unicode.end(), ch,
                               [](const auto &entry, char32_t c) { return entry.first < c; });
    // lower_bound may stop at the end or at the next greater character, so both are ruled out, the
    // end before it is dereferenced.
    if (it == font.unicode.end() || it->first != ch) return -1;
    return it->second;
}

Glyphs cp437_glyphs(const PsfFont &font) {
    Glyphs g{};
    for (int code = 0; code < 256; ++code) {
        const int glyph = glyph_for(font, cp437_to_unicode(static_cast<std::uint8_t>(code)));
        // An index outside the font counts as missing before it can become an offset into the
        // bitmaps.
        g.missing[code] = glyph < 0 || glyph >= font.glyph_count;
        const std::uint8_t *rows =
            g.missing[code] ? kMissingGlyph
                            : font.bitmaps.data() + static_cast<std::size_t>(glyph) * kGlyphHeight;
        std::copy(rows, rows + kGlyphHeight, g.rows[code]);
    }
    return g;
}

std::vector<int> missing_codes(const Glyphs &glyphs) {
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code)
        if (glyphs.missing[code]) codes.push_back(code);
    return codes;
}

} // namespace cap
