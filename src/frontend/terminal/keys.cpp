// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include "frontend/terminal/keys.h"

#include <curses.h>

#include "platform/glyphs.h"
#include "platform/pc_keys.h"

namespace cap {

std::string key_from_escape(const std::u32string &rest) {
    if (rest.empty()) return "\x1b";
    if (rest.size() != 1) return "";
    const int code = alt_scan_code(rest[0]);
    return code != 0 ? scan_key(code) : "";
}

bool escape_sequence_continues(const std::u32string &rest) {
    if (rest.empty()) return true;
    if (rest[0] == 'O') return rest.size() < 2;
    if (rest[0] != '[') return false;
    if (rest.size() == 1) return true;
    char32_t last = rest.back();
    return !(last >= 0x40 && last <= 0x7e);
}

std::string key_from_char(char32_t ch, bool utf8) {
    if (ch == '\n' || ch == '\r') return "\r";
    if (ch == 127 || ch == 8) return "\b";
    if (ch == 0) return scan_key(3); // Ctrl-@ is a two-character key on the PC
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    if (!utf8) return "";
    int code = unicode_to_cp437(ch);
    if (code < 0) return "";
    return std::string(1, static_cast<char>(code));
}

std::string key_from_code(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) return scan_key(59 + code - KEY_F(1));
    switch (code) {
    case KEY_F(11):
        return scan_key(133);
    case KEY_F(12):
        return scan_key(134);
    case KEY_UP:
        return scan_key(72);
    case KEY_DOWN:
        return scan_key(80);
    case KEY_LEFT:
        return scan_key(75);
    case KEY_RIGHT:
        return scan_key(77);
    case KEY_HOME:
        return scan_key(71);
    case KEY_END:
        return scan_key(79);
    case KEY_PPAGE:
        return scan_key(73);
    case KEY_NPAGE:
        return scan_key(81);
    case KEY_IC:
        return scan_key(82);
    case KEY_DC:
        return scan_key(83);
    case KEY_B2:
        return scan_key(76); // keypad centre
    case KEY_A1:
        return scan_key(71);
    case KEY_A3:
        return scan_key(73);
    case KEY_C1:
        return scan_key(79);
    case KEY_C3:
        return scan_key(81);
    case KEY_ENTER:
        return "\r";
    case KEY_BACKSPACE:
        return "\b";
    case KEY_BTAB:
        return scan_key(15);
    default:
        return "";
    }
}

} // namespace cap
