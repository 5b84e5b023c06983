// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include "platform/terminal/keys.h"

#include <curses.h>

#include "platform/glyphs.h"

namespace cap {

namespace {

// Translates terminal input into key strings by three routes: plain characters, ncurses key codes,
// and the characters that followed an unmatched Esc. For the last, the reader calls
// escape_sequence_continues after each character and hands the finished sequence to
// key_from_escape. An empty string means that the input gives no key, and the terminal's reader
// then pushes nothing.
std::string scan(int code) {
    return std::string(1, '\0') + static_cast<char>(code);
}

} // namespace

std::string key_from_escape(const std::u32string &rest) {
    if (rest.empty()) return "\x1b";
    // Only a single character can be Alt with a key. Longer sequences are dropped whole, so their
    // letters are not taken for typed keys.
    if (rest.size() != 1) return "";
    char32_t c = rest[0];
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // The PC's Alt codes follow the keyboard's rows.
    static const char *const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int kFirst[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; kRows[row][i] != '\0'; ++i)
            if (c == static_cast<char32_t>(kRows[row][i])) return scan(kFirst[row] + i);
    // The digit row runs from 120 for '1' to 128 for '9', with '0' last at 129.
    if (c >= '1' && c <= '9') return scan(120 + static_cast<int>(c - '1'));
    if (c == '0') return scan(129);
    return "";
}

bool escape_sequence_continues(const std::u32string &rest) {
    if (rest.empty()) return true;
    if (rest[0] == 'O') return rest.size() < 2;
    if (rest[0] != '[') return false;
    if (rest.size() == 1) return true;
    char32_t last = rest.back();
    // A CSI ends at its first byte from 0x40 to 0x7e. In "[1;5A" the digits and the semicolon lie
    // below that range, so reading goes on until 'A' (0x41).
    return !(last >= 0x40 && last <= 0x7e);
}

std::string key_from_char(char32_t ch, bool utf8) {
    if (ch == '\n' || ch == '\r') return "\r";
    // Terminals differ in which of the two codes their Backspace key sends, so both are accepted.
    if (ch == 127 || ch == 8) return "\b";
    if (ch == 0) return scan(3); // Ctrl-@ is a two-character key on the PC
    // Other control characters pass through unchanged, so Ctrl-A arrives as code 1.
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    if (!utf8) return "";
    int code = unicode_to_cp437(ch);
    if (code < 0) return "";
    return std::string(1, static_cast<char>(code));
}

std::string key_from_code(int code) {
    // F1 to F10 have consecutive scan codes, so F3 gives 59 + 2 = 61. F11 and F12 do not follow on
    // from 68 and have their own cases.
    if (code >= KEY_F(1) && code <= KEY_F(10)) return scan(59 + code - KEY_F(1));
    switch (code) {
    case KEY_F(11):
        return scan(133);
    case KEY_F(12):
        return scan(134);
    case KEY_UP:
        return scan(72);
    case KEY_DOWN:
        return scan(80);
    case KEY_LEFT:
        return scan(75);
    case KEY_RIGHT:
        return scan(77);
    case KEY_HOME:
        return scan(71);
    case KEY_END:
        return scan(79);
    case KEY_PPAGE:
        return scan(73);
    case KEY_NPAGE:
        return scan(81);
    case KEY_IC:
        return scan(82);
    case KEY_DC:
        return scan(83);
    case KEY_B2:
        return scan(76); // keypad centre
    case KEY_A1:
        return scan(71);
    case KEY_A3:
        return scan(73);
    case KEY_C1:
        return scan(79);
    case KEY_C3:
        return scan(81);
    case KEY_ENTER:
        return "\r";
    case KEY_BACKSPACE:
        return "\b";
    case KEY_BTAB:
        return scan(15);
    default:
        return "";
    }
}

} // namespace cap
