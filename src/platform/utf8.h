// SPDX-License-Identifier: MIT
// Characters of UTF-8 text, read byte by byte and written.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cap {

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

// The character that starts at text[at] (at below the size), with at moved
// past it; kNoCharacter for a broken one, with at moved past its bytes but
// not past a byte that did not belong to it (that one may start the next).
char32_t next_code_point(std::string_view text, std::size_t &at);

// Appends the UTF-8 bytes of a code point (up to U+10FFFF) to out.
void append_utf8(std::string &out, char32_t c);

} // namespace cap
