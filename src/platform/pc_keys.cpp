// SPDX-License-Identifier: MIT
#include "platform/pc_keys.h"

namespace cap {

// Builds the game's key strings from scan codes, named keys and characters. named_key and ctrl_key
// return one character for keys that have a character code and go through scan_key for the rest.
// alt_scan_code returns a bare number instead, so its caller must test for 0 before passing it to
// scan_key.
std::string scan_key(int scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

std::string named_key(NamedKey key) {
    switch (key) {
    case NamedKey::Escape:
        return "\x1b";
    case NamedKey::Enter:
        return "\r";
    case NamedKey::Backspace:
        return "\b";
    case NamedKey::Tab:
        return "\t";
    default:
        break;
    }
    // The scan codes in the order of the names, from BackTab on.
    static const int kScanCodes[] = {15,  59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133,
                                     134, 72, 80, 75, 77, 71, 79, 73, 81, 82, 83, 76};
    // BackTab is entry 0 and F1 entry 1, so F1 gives 59. A name added or moved in the enum needs
    // the same change in this table.
    return scan_key(kScanCodes[static_cast<int>(key) - static_cast<int>(NamedKey::BackTab)]);
}

int alt_scan_code(char32_t c) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // The PC's Alt codes follow the keyboard's rows.
    static const char *const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int kFirst[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; kRows[row][i] != '\0'; ++i)
            if (c == static_cast<char32_t>(kRows[row][i])) return kFirst[row] + i;
    if (c >= '1' && c <= '9') return 120 + static_cast<int>(c - '1');
    if (c == '0') return 129;
    return 0;
}

std::string ctrl_key(char32_t c) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // Tested before the range check, which would turn away '2' and the space, both below 'A'.
    if (c == '@' || c == '2' || c == ' ') return scan_key(3);
    if (c < 'A' || c > '_') return "";
    const char code = static_cast<char>(c - '@');
    if (code == 8) return named_key(NamedKey::Backspace);
    if (code == 10 || code == 13) return named_key(NamedKey::Enter);
    return std::string(1, code);
}

} // namespace cap
