// SPDX-License-Identifier: MIT
// The console font reader on any bytes: it never reads outside them, and a
// font it accepts is whole (every glyph inside the data, every Unicode entry
// naming a glyph there, the table sorted), so drawing from it is safe.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_common.h"
#include "render/psf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const cap::PsfResult r = cap::parse_psf(std::span<const std::uint8_t>(data, size));
    if (!r.ok) {
        FUZZ_CHECK(!r.error.empty(), "a refusal without a cause");
        return 0;
    }
    const cap::PsfFont &f = r.font;
    FUZZ_CHECK(f.glyph_count > 0, "a font without glyphs");
    FUZZ_CHECK(f.bitmaps.size() == static_cast<std::size_t>(f.glyph_count) * cap::kGlyphHeight,
               "bitmaps of " + std::to_string(f.bitmaps.size()) + " bytes");
    FUZZ_CHECK(f.bitmaps.size() <= size, "more glyph data than input");
    for (std::size_t i = 0; i < f.unicode.size(); ++i) {
        FUZZ_CHECK(f.unicode[i].second >= 0 && f.unicode[i].second < f.glyph_count,
                   "an entry names glyph " + std::to_string(f.unicode[i].second));
        FUZZ_CHECK(i == 0 || f.unicode[i - 1].first < f.unicode[i].first, "table not sorted");
    }
    const cap::Glyphs g = cap::cp437_glyphs(f);
    for (int code : cap::missing_codes(g))
        FUZZ_CHECK(g.rows[code][2] == cap::kMissingGlyph[2], "a missing code without its box");
    return 0;
}
