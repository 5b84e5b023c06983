// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include "frontend/terminal/keys.h"

#include <curses.h>

#include "platform/glyphs.h"
#include "platform/pc_keys.h"

namespace cap {

namespace {

// Gives the game's key string for terminal input by two routes: characters are converted by value,
// ncurses key codes are looked up in a table. Both answer "" for input without a key.
struct CodeKey {
    int code;
    NamedKey key;
};

// The keypad's corners and middle (KEY_A1 to KEY_C3, KEY_B2) share keys with the cursor block.
const CodeKey kCodeKeys[] = {
    {KEY_F(1), NamedKey::F1},
    {KEY_F(2), NamedKey::F2},
    {KEY_F(3), NamedKey::F3},
    {KEY_F(4), NamedKey::F4},
    {KEY_F(5), NamedKey::F5},
    {KEY_F(6), NamedKey::F6},
    {KEY_F(7), NamedKey::F7},
    {KEY_F(8), NamedKey::F8},
    {KEY_F(9), NamedKey::F9},
    {KEY_F(10), NamedKey::F10},
    {KEY_F(11), NamedKey::F11},
    {KEY_F(12), NamedKey::F12},
    {KEY_UP, NamedKey::Up},
    {KEY_DOWN, NamedKey::Down},
    {KEY_LEFT, NamedKey::Left},
    {KEY_RIGHT, NamedKey::Right},
    {KEY_HOME, NamedKey::Home},
    {KEY_END, NamedKey::End},
    {KEY_PPAGE, NamedKey::PageUp},
    {KEY_NPAGE, NamedKey::PageDown},
    {KEY_IC, NamedKey::Insert},
    {KEY_DC, NamedKey::Delete},
    {KEY_B2, NamedKey::Centre},
    {KEY_A1, NamedKey::Home},
    {KEY_A3, NamedKey::PageUp},
    {KEY_C1, NamedKey::End},
    {KEY_C3, NamedKey::PageDown},
    {KEY_ENTER, NamedKey::Enter},
    {KEY_BACKSPACE, NamedKey::Backspace},
    {KEY_BTAB, NamedKey::BackTab},
};

} // namespace

std::string key_from_char(char32_t ch, bool utf8) {
    // Enter and Backspace each arrive as either of two codes, depending on the terminal. They are
    // tested before the range check below, which would pass 8, 10 and 13 through unchanged.
    if (ch == '\n' || ch == '\r') return named_key(NamedKey::Enter);
    if (ch == 127 || ch == 8) return named_key(NamedKey::Backspace);
    if (ch == 0) return ctrl_key('@'); // a two-character key on the PC
    // 127 is already taken above, so this covers the rest of ASCII, control characters included.
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    if (!utf8) return "";
    // The key is the CP437 byte, not the Unicode value: é (U+00E9) becomes 0x82.
    int code = unicode_to_cp437(ch);
    if (code < 0) return "";
    return std::string(1, static_cast<char>(code));
}

std::string key_from_code(int code) {
    for (const CodeKey &k : kCodeKeys)
        if (k.code == code) return named_key(k.key);
    return "";
}

} // namespace cap
