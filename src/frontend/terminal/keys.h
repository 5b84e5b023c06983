// SPDX-License-Identifier: MIT
// Turns what the terminal reports for a key press into the game's key: one
// character, or two (first code 0, then the PC scan code) for function and
// cursor keys.
#pragma once
#include <string>

namespace cap {

// A character the terminal delivered (a Unicode code point); "" for one the
// game has no code for. utf8: the terminal's locale is UTF-8, so codes above
// 127 are Unicode characters; otherwise they are ignored.
std::string key_from_char(char32_t ch, bool utf8);

// An ncurses key code (KEY_...); "" for a key the game does not know.
std::string key_from_code(int code);

} // namespace cap
