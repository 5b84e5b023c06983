// SPDX-License-Identifier: MIT
// Small PSF fonts built in memory for the tests: every glyph different, each
// listed in the Unicode table under the character of its code-page-437 code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "render/psf_font.h"

namespace cap::test {

// The scan lines of the test font's glyph for a code: the top line is the
// same for all (left half set), so a cell read back tells foreground from
// background; the rest tells the codes apart.
inline std::uint8_t test_glyph_line(int code, int line) {
    if (line == 0) return 0xf0;
    if (line == 1) return static_cast<std::uint8_t>(code);
    return static_cast<std::uint8_t>(code * 37 + line * 11);
}

inline void append_utf8(std::vector<std::uint8_t> &out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xc0 | c >> 6));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<std::uint8_t>(0xe0 | c >> 12));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3f)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xf0 | c >> 18));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3f)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3f)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3f)));
    }
}

inline void append_u32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Glyph i is the test glyph of code i, listed under its character, except the
// codes in 'left_out' (their glyphs stay, unlisted). Codes 0 and 255 share
// the blank of code 32, so only 32 lists it.
inline bool listed(int code, const std::vector<int> &left_out) {
    for (int c : left_out)
        if (c == code) return false;
    return code != 0 && code != 255;
}

inline std::vector<std::uint8_t> psf1_font(const std::vector<int> &left_out = {}) {
    std::vector<std::uint8_t> f = {0x36, 0x04, 0x02, 16};
    for (int code = 0; code < 256; ++code)
        for (int line = 0; line < 16; ++line) f.push_back(test_glyph_line(code, line));
    for (int code = 0; code < 256; ++code) {
        if (listed(code, left_out)) {
            const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(code));
            f.push_back(static_cast<std::uint8_t>(c & 0xff));
            f.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        f.push_back(0xff);
        f.push_back(0xff);
    }
    return f;
}

inline std::vector<std::uint8_t> psf2_font(const std::vector<int> &left_out = {},
                                           std::uint32_t header_size = 32) {
    std::vector<std::uint8_t> f = {0x72, 0xb5, 0x4a, 0x86};
    for (std::uint32_t v : {0u, header_size, 1u, 256u, 16u, 16u, 8u}) append_u32(f, v);
    f.resize(header_size, 0);
    for (int code = 0; code < 256; ++code)
        for (int line = 0; line < 16; ++line) f.push_back(test_glyph_line(code, line));
    for (int code = 0; code < 256; ++code) {
        if (listed(code, left_out))
            append_utf8(f, cp437_to_unicode(static_cast<std::uint8_t>(code)));
        f.push_back(0xff);
    }
    return f;
}

inline Glyphs test_glyphs(const std::vector<int> &left_out = {}) {
    std::vector<std::uint8_t> bytes = psf2_font(left_out);
    PsfResult r = parse_psf(bytes);
    return cp437_glyphs(r.font);
}

} // namespace cap::test
