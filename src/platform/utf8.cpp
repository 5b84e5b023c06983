// SPDX-License-Identifier: MIT
#include "platform/utf8.h"

namespace cap {

// Decodes UTF-8 one byte at a time and encodes code points back into bytes. The first byte fixes
// the length and the leading bits, and each later byte adds six bits until the length is reached.
// Reading from text feeds a fresh decoder per character and moves on only past bytes it took, so
// damage in one character does not swallow the next.
bool Utf8Decoder::take(unsigned char byte) {
    if (state_ != Incomplete) return false;
    if (taken_ == 0) {
        lead_ = byte;
        if (byte >= 0xC2 && byte <= 0xDF)
            length_ = 2, value_ = byte & 0x1F;
        else if (byte >= 0xE0 && byte <= 0xEF)
            length_ = 3, value_ = byte & 0x0F;
        else if (byte >= 0xF0 && byte <= 0xF4)
            length_ = 4, value_ = byte & 0x07;
        else if (byte < 0x80)
            length_ = 1, value_ = byte;
        else {
            state_ = Invalid; // a continuation byte, or C0, C1, F5 to FF
            // True although invalid: the byte counts as taken, so a reader moves past it instead
            // of meeting it again forever.
            return true;
        }
    } else {
        // The second byte's range rules out overlong forms and surrogates.
        unsigned char low = 0x80, high = 0xBF;
        if (taken_ == 1) {
            if (lead_ == 0xE0) low = 0xA0;
            if (lead_ == 0xED) high = 0x9F;
            if (lead_ == 0xF0) low = 0x90;
            if (lead_ == 0xF4) high = 0x8F;
        }
        if (byte < low || byte > high) {
            state_ = Invalid;
            return false;
        }
        // The euro sign, E2 82 AC, grows from 0x2 to 0x82 to 0x20AC.
        value_ = (value_ << 6) | (byte & 0x3F);
    }
    if (++taken_ == length_) state_ = Complete;
    return true;
}

char32_t next_code_point(std::string_view text, std::size_t &at) {
    Utf8Decoder d;
    while (at < text.size() && d.state() == Utf8Decoder::Incomplete &&
           d.take(static_cast<unsigned char>(text[at])))
        ++at;
    // Text that ends in mid-character leaves the decoder Incomplete, which also gives
    // kNoCharacter. For E2 82 41, at stops on the 41.
    return d.state() == Utf8Decoder::Complete ? d.code_point() : kNoCharacter;
}

void append_utf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace cap
