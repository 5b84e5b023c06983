// SPDX-License-Identifier: MIT
#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>
#include <set>

#include "platform/glyphs.h"

namespace cap {
namespace {

// Checks the two translations of code page 437, to Unicode and to plain ASCII, and the way back
// from Unicode. A table pins known pairs, and loops over the codes then check what single pairs
// can't show: printable range, one-cell width and no glyph used twice. The round trip rests on
// that last property.
struct GlyphCase {
    int code;
    char32_t unicode;
    char ascii;
};

// The glyphs the game's screens are drawn with, and a few from each range.
constexpr GlyphCase kCases[] = {
    {219, U'\u2588', '#'}, {220, U'\u2584', '_'}, {205, U'\u2550', '='}, {8, U'\u25D8', 'o'},
    {0, U' ', ' '},        {1, U'\u263A', '@'},   {'A', U'A', 'A'},      {'$', U'$', '$'},
    {127, U'\u2302', '^'}, {130, U'\u00E9', 'e'}, {179, U'\u2502', '|'}, {196, U'\u2500', '-'},
    {201, U'\u2554', '+'}, {224, U'\u03B1', 'a'}, {254, U'\u25A0', '#'}, {255, U' ', ' '},
};

TEST(GlyphTable, KnownGlyphsAndTheirAsciiStandIns) {
    for (const GlyphCase &c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(c.code)), c.unicode);
        EXPECT_EQ(cp437_to_ascii(static_cast<std::uint8_t>(c.code)), c.ascii);
    }
}

// No control character, escape or byte above 126 may reach a terminal raw.
TEST(GlyphTable, EveryCodeHasAPrintableAsciiStandIn) {
    for (int code = 0; code < 256; ++code) {
        char a = cp437_to_ascii(static_cast<std::uint8_t>(code));
        EXPECT_GE(a, 32) << code;
        EXPECT_LE(a, 126) << code;
    }
}

TEST(GlyphTable, EveryCodeIsOnePrintableCellInUnicode) {
    // wcwidth answers by the current LC_CTYPE, and in the "C" locale glyphs beyond ASCII may have
    // no width, so the test stops if this locale is missing.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    std::set<char32_t> seen;
    for (int code = 0; code < 256; ++code) {
        char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_GE(u, U' ') << code;
        EXPECT_FALSE(u >= 127 && u < 160) << code;
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(u)), 1) << code;
        if (code != 0 && code != 255 && code != ' ') {
            EXPECT_TRUE(seen.insert(u).second) << code;
        }
    }
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_CTYPE, "C");
}

TEST(GlyphTable, TypedCharactersMapBackToTheirCodes) {
    // Codes 0 and 255 show as a space too, so they can't map back to themselves.
    for (int code = 1; code < 255; ++code) {
        if (code == ' ') continue;
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(code))), code);
    }
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1); // the euro sign has no code
}

} // namespace
} // namespace cap
