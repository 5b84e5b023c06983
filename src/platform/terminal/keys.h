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

// A UTF-8 character read byte by byte. Overlong forms, surrogates and code
// points beyond U+10FFFF are invalid, as the encoding says.
class Utf8Decoder {
  public:
    enum State { Incomplete, Complete, Invalid };
    // Adds a byte; false (and nothing taken) when it cannot continue the
    // sequence, which is then invalid.
    bool take(unsigned char byte);
    State state() const { return state_; }
    char32_t code_point() const { return value_; }

  private:
    State state_ = Incomplete;
    char32_t value_ = 0;
    int taken_ = 0, length_ = 0;
    unsigned char lead_ = 0;
};

// What a broken sequence gives: no character at all.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

} // namespace cap
