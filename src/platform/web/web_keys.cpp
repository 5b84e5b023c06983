// SPDX-License-Identifier: MIT
#include "platform/web/web_keys.h"

#include "platform/glyphs.h"

namespace cap {

namespace {

// Maps a browser's key value and modifier flags to the game's key string. key_from_dom tries Tab
// first, then the table of names, and takes what is left as a single character. That character
// goes through the Ctrl rules, the Alt rules or the code-page-437 lookup, depending on the
// modifiers. An empty string means that there is no key to deliver.
std::string scan(int code) {
    return std::string(1, '\0') + static_cast<char>(code);
}

// A nonzero scan_code decides the key and code is then ignored. The table is searched without
// regard to Ctrl, Alt or Shift, so these keys give the same result with or without them.
struct NamedKey {
    const char *name;
    int scan_code; // 0: the one-character key below
    char code;
};

const NamedKey kNamedKeys[] = {
    {"Escape", 0, '\x1b'}, {"Esc", 0, '\x1b'},   {"Enter", 0, '\r'},   {"Backspace", 0, '\b'},
    {"F1", 59, 0},         {"F2", 60, 0},        {"F3", 61, 0},        {"F4", 62, 0},
    {"F5", 63, 0},         {"F6", 64, 0},        {"F7", 65, 0},        {"F8", 66, 0},
    {"F9", 67, 0},         {"F10", 68, 0},       {"F11", 133, 0},      {"F12", 134, 0},
    {"ArrowUp", 72, 0},    {"ArrowDown", 80, 0}, {"ArrowLeft", 75, 0}, {"ArrowRight", 77, 0},
    {"Home", 71, 0},       {"End", 79, 0},       {"PageUp", 73, 0},    {"PageDown", 81, 0},
    {"Insert", 82, 0},     {"Delete", 83, 0},    {"Clear", 76, 0}, // the keypad's centre
};

// The one code point of a UTF-8 text, or -1 when it holds more or less than one.
long single_code_point(const std::string &text) {
    if (text.empty()) return -1;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    // This turns away key names missing from the table: "Shift" starts with an ASCII byte, which
    // promises length 1, but holds five bytes.
    if (length == 0 || text.size() != length) return -1;
    long cp = length == 1   ? lead
              : length == 2 ? lead & 0x1f
              : length == 3 ? lead & 0x0f
                            : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) >> 6) != 2) return -1;
        // For the bytes C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        cp = (cp << 6) | (byte(i) & 0x3f);
    }
    return cp;
}

// Alt with a letter or a digit: the PC's codes follow the keyboard's rows.
std::string alt_key(long ch) {
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    static const char *const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int kFirst[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; kRows[row][i] != '\0'; ++i)
            if (ch == kRows[row][i]) return scan(kFirst[row] + i);
    // '1' to '9' give 120 to 128. The zero comes after the nine on the keyboard and so gets 129.
    if (ch >= '1' && ch <= '9') return scan(120 + static_cast<int>(ch - '1'));
    if (ch == '0') return scan(129);
    return "";
}

} // namespace

std::string key_from_dom(const std::string &key, bool ctrl, bool alt, bool shift) {
    // Tab is handled apart from the table because it is the one named key that Shift changes.
    if (key == "Tab") return shift ? scan(15) : "\t";
    for (const NamedKey &k : kNamedKeys)
        if (key == k.name) return k.scan_code != 0 ? scan(k.scan_code) : std::string(1, k.code);
    long ch = single_code_point(key);
    // Catches the -1 of single_code_point as well as control characters, so the code below sees
    // printable characters only.
    if (ch < 32 || ch == 127) return "";
    // Ctrl and Alt together is AltGr on many keyboards: the character it gives.
    if (ctrl && !alt) {
        // Must come before the ranges below, which cover letters and '[' to '_' but neither the
        // space nor '2'.
        if (ch == '@' || ch == ' ' || ch == '2') return scan(3); // Ctrl-@, the PC's NUL key
        if (ch >= 'a' && ch <= 'z') return std::string(1, static_cast<char>(ch - 'a' + 1));
        if (ch >= 'A' && ch <= 'Z') return std::string(1, static_cast<char>(ch - 'A' + 1));
        // '[' is 91 and '@' is 64, so Ctrl-[ gives 27, the same code as Escape.
        if (ch >= '[' && ch <= '_') return std::string(1, static_cast<char>(ch - '@'));
        return "";
    }
    if (alt && !ctrl) return alt_key(ch);
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    // ASCII has already returned, so only characters from 128 up are looked up here. One without a
    // code in the code page gives no key.
    int code = unicode_to_cp437(static_cast<char32_t>(ch));
    if (code < 0) return "";
    return std::string(1, static_cast<char>(code));
}

} // namespace cap
