// SPDX-License-Identifier: MIT
// How each code-page-437 character code of the screen is shown in a terminal:
// as its Unicode glyph, or as a readable ASCII stand-in when the terminal's
// locale cannot show Unicode.
#pragma once
#include <cstdint>

namespace cap {

// The Unicode code point of a code-page-437 glyph (0 and 255 are blanks).
char32_t cp437_to_unicode(std::uint8_t code);

// A printable ASCII character (32 to 126) that reads like the glyph.
char cp437_to_ascii(std::uint8_t code);

// The code-page-437 code of a typed character, or -1 when it has none.
int unicode_to_cp437(char32_t ch);

} // namespace cap
