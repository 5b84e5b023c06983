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

// What followed an Esc that ncurses could not match to a key, read without
// waiting: nothing for the Esc key itself ("\x1b"); one letter or digit for
// Alt with it (its PC Alt code); any other sequence is a key the game does not
// know (""), never an Esc that would end the game.
std::string key_from_escape(const std::u32string &rest);

// Whether an escape sequence that has brought these characters so far goes
// on: a CSI ("[" up to its final byte) or an SS3 ("O" and one character).
bool escape_sequence_continues(const std::u32string &rest);

} // namespace cap
