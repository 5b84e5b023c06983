// SPDX-License-Identifier: MIT
#include "render/psf_font.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "render/font_builder.h"

namespace cap::test {
namespace {

// Takes a set built from the full test font, in which no code may be missing. The checks are
// EXPECTs under a trace of the code, so a failure names its code and the remaining codes are still
// compared.
void expect_test_glyphs(const Glyphs &g) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(g.missing[code]);
        // 0 and 255 are drawn with the blank of 32.
        const int shown = code == 0 || code == 255 ? 32 : code;
        for (int line = 0; line < kGlyphHeight; ++line)
            EXPECT_EQ(g.rows[code][line], test_glyph_line(shown, line)) << "line " << line;
    }
}

TEST(PsfFont, ReadsBothVersionsWithTheirUnicodeTables) {
    // The third font has a 48-byte header, 16 bytes more than the fields need. That is the size of
    // one glyph, so a parser that started the glyphs at byte 32 would hand each code the glyph
    // before its own.
    for (const auto &bytes : {psf1_font(), psf2_font(), psf2_font({}, 48)}) {
        PsfResult r = parse_psf(bytes);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.font.glyph_count, 256);
        EXPECT_EQ(glyph_for(r.font, U'\u2584'), 220);
        EXPECT_EQ(glyph_for(r.font, U'A'), 'A');
        // U+4E00 is not in code page 437, so the search must end in -1 and not in a valid index
        // such as 0.
        EXPECT_EQ(glyph_for(r.font, U'\u4e00'), -1);
        Glyphs g = cp437_glyphs(r.font);
        expect_test_glyphs(g);
        EXPECT_TRUE(missing_codes(g).empty());
    }
}

TEST(PsfFont, ACodeTheFontLacksGetsAVisibleStandIn) {
    // Both glyphs keep their bits in the file and lose just their table entries: what counts as
    // lacking is decided by the table, not by position.
    PsfResult r = parse_psf(psf1_font({8, 220}));
    ASSERT_TRUE(r.ok) << r.error;
    Glyphs g = cp437_glyphs(r.font);
    EXPECT_EQ(missing_codes(g), (std::vector<int>{8, 220}));
    int lit = 0;
    for (int code : {8, 220}) {
        EXPECT_EQ(std::memcmp(g.rows[code], kMissingGlyph, kGlyphHeight), 0);
        for (std::uint8_t line : g.rows[code]) lit += line != 0;
    }
    EXPECT_GT(lit, 8); // an outline, not a blank
    EXPECT_FALSE(g.missing[219]);
}

TEST(PsfFont, FirstGlyphOfACharacterWinsAndSequencesAreSkipped) {
    // Glyph 1 also lists 'A' (after 'A' itself), and a combining sequence
    // holding 'B'; glyph 2 lists U+00E9 inside a sequence only.
    std::vector<std::uint8_t> f = {0x36, 0x04, 0x06, 16};
    f.resize(4 + 256 * 16, 0x11);
    // Each call writes one glyph's table entry as little-endian 16-bit values, so the order of
    // calls is the glyph number. 0xfffe opens a sequence and 0xffff ends the entry.
    auto add = [&](std::initializer_list<std::uint16_t> values) {
        for (std::uint16_t v : values) {
            f.push_back(static_cast<std::uint8_t>(v));
            f.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    };
    add({'A', 0xffff});
    add({'Z', 'A', 0xfffe, 'B', 0x301, 0xffff});
    add({0xfffe, 0xe9, 0x301, 0xffff});
    // 'C' stands after the surrogate to prove that the bad value is skipped alone and the rest of
    // the entry is still read.
    add({0xd800, 'C', 0xffff}); // a lone surrogate is no character
    // The other 252 glyphs need their terminators too, as a table that ends early is refused.
    for (int i = 4; i < 256; ++i) add({0xffff});
    PsfResult r = parse_psf(f);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(glyph_for(r.font, U'A'), 0);
    EXPECT_EQ(glyph_for(r.font, U'Z'), 1);
    EXPECT_EQ(glyph_for(r.font, U'B'), -1);
    EXPECT_EQ(glyph_for(r.font, U'\u00e9'), -1);
    EXPECT_EQ(glyph_for(r.font, U'C'), 3);
}

TEST(PsfFont, A512GlyphFontIsReadWhole) {
    std::vector<std::uint8_t> f = {0x36, 0x04, 0x03, 16};
    f.resize(4 + 512 * 16, 0);
    // First line of glyph 300, at byte 4 + 4800. The index does not fit in a byte: cut to 8 bits
    // it would be 44, and code 220 would come out blank.
    f[4 + 300 * 16] = 0xaa;
    for (int i = 0; i < 512; ++i) {
        if (i == 300) f.insert(f.end(), {0x84, 0x25}); // U+2584
        f.insert(f.end(), {0xff, 0xff});
    }
    PsfResult r = parse_psf(f);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.font.glyph_count, 512);
    Glyphs g = cp437_glyphs(r.font);
    EXPECT_FALSE(g.missing[220]);
    EXPECT_EQ(g.rows[220][0], 0xaa);
    EXPECT_TRUE(g.missing[static_cast<unsigned char>('A')]);
}

// Overwrites a little-endian field in place; the four bytes from 'at' must exist already. In the
// PSF2 header built by psf2_font the offsets are 4 version, 8 header size, 12 flags, 16 glyph
// count, 20 bytes per glyph, 24 height and 28 width.
void set_u32(std::vector<std::uint8_t> &f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Damage {
    const char *name;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char *cause; // a part of the error text
};

const std::vector<Damage> &damaged_fonts() {
    static const std::vector<Damage> cases = {
        {"empty", [] { return std::vector<std::uint8_t>{}; }, "not a PSF"},
        {"not a font", [] { return std::vector<std::uint8_t>(5000, 'x'); }, "not a PSF"},
        {"psf1 header cut",
         [] {
             return std::vector<std::uint8_t>{0x36, 0x04, 0x02};
         },
         "too short"},
        {"psf1 8x14",
         [] {
             auto f = psf1_font();
             f[3] = 14;
             return f;
         },
         "8x14"},
        {"psf1 height 0",
         [] {
             auto f = psf1_font();
             f[3] = 0;
             return f;
         },
         "8x0"},
        {"psf1 glyphs cut",
         [] {
             auto f = psf1_font();
             // 100 whole glyphs and 3 lines of the next: the message counts whole glyphs.
             f.resize(4 + 100 * 16 + 3);
             return f;
         },
         "only 100"},
        {"psf1 512 glyphs claimed",
         [] {
             auto f = psf1_font();
             f[2] |= 0x01;
             // The 4608 bytes left after the header hold 288 glyphs at most, short of the 512 that
             // the set bit asks for.
             f.resize(4 + 256 * 16 + 2 * 256);
             return f;
         },
         "claims 512"},
        {"psf1 without table",
         [] {
             auto f = psf1_font();
             f[2] = 0;
             return f;
         },
         "no Unicode table"},
        {"psf1 table cut",
         [] {
             auto f = psf1_font();
             f.resize(f.size() - 1);
             return f;
         },
         "glyph 255"},
        {"psf1 table missing",
         [] {
             auto f = psf1_font();
             f.resize(4 + 256 * 16);
             return f;
         },
         "glyph 0"},
        {"psf2 header cut",
         [] {
             auto f = psf2_font();
             f.resize(31);
             return f;
         },
         "too short"},
        {"psf2 version 1",
         [] {
             auto f = psf2_font();
             set_u32(f, 4, 1);
             return f;
         },
         "version 1"},
        {"psf2 header size 16",
         [] {
             auto f = psf2_font();
             set_u32(f, 8, 16);
             return f;
         },
         "too small"},
        {"psf2 header size beyond the file",
         [] {
             auto f = psf2_font();
             // A 32-bit sum of this and the 4096 glyph bytes wraps round to 4080, which would seem
             // to fit in the file.
             set_u32(f, 8, 0xfffffff0u);
             return f;
         },
         "beyond the end"},
        {"psf2 header size just beyond the file",
         [] {
             auto f = psf2_font();
             set_u32(f, 8, static_cast<std::uint32_t>(f.size() + 1));
             return f;
         },
         "beyond the end"},
        {"psf2 9 wide",
         [] {
             auto f = psf2_font();
             set_u32(f, 28, 9);
             return f;
         },
         "9x16"},
        {"psf2 8x32",
         [] {
             auto f = psf2_font();
             set_u32(f, 24, 32);
             return f;
         },
         "8x32"},
        {"psf2 glyph size 32",
         [] {
             auto f = psf2_font();
             set_u32(f, 20, 32);
             return f;
         },
         "32 bytes"},
        {"psf2 glyph count huge",
         [] {
             auto f = psf2_font();
             // Times 16 bytes this overflows 32 bits, and as a signed number it would print as -1.
             set_u32(f, 16, 0xffffffffu);
             return f;
         },
         "claims 4294967295"},
        {"psf2 no glyphs",
         [] {
             auto f = psf2_font();
             set_u32(f, 16, 0);
             return f;
         },
         "no glyphs"},
        {"psf2 without table",
         [] {
             auto f = psf2_font();
             set_u32(f, 12, 0);
             return f;
         },
         "no Unicode table"},
        {"psf2 table cut",
         [] {
             auto f = psf2_font();
             f.pop_back();
             return f;
         },
         "glyph 255"},
        {"psf2 overlong UTF-8",
         [] {
             auto f = psf2_font();
             f.resize(32 + 256 * 16);
             // C0 80 is a two-byte spelling of U+0000, which plain bit arithmetic would accept.
             f.insert(f.end(), {0xc0, 0x80, 0xff});
             return f;
         },
         "broken UTF-8 character at glyph 0"},
        {"psf2 surrogate in UTF-8",
         [] {
             auto f = psf2_font();
             f.resize(32 + 256 * 16);
             // ED A0 80 decodes to U+D800. Unlike the lone surrogate in a PSF1 table, which is
             // skipped, here it condemns the font.
             f.insert(f.end(), {0xed, 0xa0, 0x80, 0xff});
             return f;
         },
         "broken UTF-8"},
        {"psf2 UTF-8 cut at the end",
         [] {
             auto f = psf2_font();
             f.resize(32 + 256 * 16);
             // Glyphs 0 to 254 get empty entries, so the cut character falls in the last one.
             for (int i = 0; i < 255; ++i) f.push_back(0xff);
             f.insert(f.end(), {0xe2, 0x96});
             return f;
         },
         "broken UTF-8 character at glyph 255"},
        {"psf2 stray continuation byte",
         [] {
             auto f = psf2_font();
             f.resize(32 + 256 * 16);
             f.insert(f.end(), {0x80, 0xff});
             return f;
         },
         "broken UTF-8"},
    };
    return cases;
}

TEST(PsfFont, DamagedFontsAreRefusedWithTheirCause) {
    for (const Damage &d : damaged_fonts()) {
        SCOPED_TRACE(d.name);
        std::vector<std::uint8_t> bytes = d.bytes();
        PsfResult r = parse_psf(bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(d.cause), std::string::npos) << r.error;
    }
}

TEST(PsfFont, EveryCutOfAFontIsRefused) {
    // Each glyph's table entry ends in a terminator, so no shorter prefix is a
    // whole font; none may be read past its end (the sanitizer build checks).
    for (const auto &whole : {psf1_font(), psf2_font()}) {
        for (std::size_t n = 0; n < whole.size(); ++n) {
            // A copy of its own size, so that a read past n leaves the allocation instead of
            // landing in the rest of the font.
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
            PsfResult r = parse_psf(cut);
            EXPECT_FALSE(r.ok) << n;
            EXPECT_FALSE(r.error.empty()) << n;
        }
    }
}

} // namespace
} // namespace cap::test
