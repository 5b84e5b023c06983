// SPDX-License-Identifier: MIT
#include "platform/pc_keys.h"

namespace cap {

// Turns named keys, Alt codes and Ctrl combinations into the game's key strings. Keys without a
// character code go through one builder, which puts a zero character before the scan code. Named
// keys find that code by position in a table, whose order is checked when the program is built.
// The zero is added by count, because a literal would end at it and give an empty string.
std::string scan_key(int scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

namespace {

struct ScanCode {
    NamedKey key;
    int code;
};

// The named keys with a scan code, BackTab to Centre in the enum's order.
constexpr ScanCode kScanCodes[] = {
    {NamedKey::BackTab, 15}, {NamedKey::F1, 59},     {NamedKey::F2, 60},
    {NamedKey::F3, 61},      {NamedKey::F4, 62},     {NamedKey::F5, 63},
    {NamedKey::F6, 64},      {NamedKey::F7, 65},     {NamedKey::F8, 66},
    {NamedKey::F9, 67},      {NamedKey::F10, 68},    {NamedKey::F11, 133},
    {NamedKey::F12, 134},    {NamedKey::Up, 72},     {NamedKey::Down, 80},
    {NamedKey::Left, 75},    {NamedKey::Right, 77},  {NamedKey::Home, 71},
    {NamedKey::End, 79},     {NamedKey::PageUp, 73}, {NamedKey::PageDown, 81},
    {NamedKey::Insert, 82},  {NamedKey::Delete, 83}, {NamedKey::Centre, 76},
};

// Four keys stand before BackTab in the enum, so this is 4, and F1 (5) lands on row 1, code 59.
constexpr int kFirstScanned = static_cast<int>(NamedKey::BackTab);

// Each row stands at its key's place, and every key from BackTab on has one.
constexpr bool rows_follow_the_enum() {
    int place = kFirstScanned;
    for (const ScanCode &row : kScanCodes)
        if (static_cast<int>(row.key) != place++) return false;
    // The end check catches rows missing at the tail, which the loop alone would pass.
    return place == static_cast<int>(NamedKey::Centre) + 1;
}
static_assert(rows_follow_the_enum(), "the scan codes must follow NamedKey from BackTab to Centre");

} // namespace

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
    // Only keys from BackTab on may get here: an earlier one would give a negative index, so a key
    // added before BackTab needs its own case above.
    return scan_key(kScanCodes[static_cast<int>(key) - kFirstScanned].code);
}

int alt_scan_code(char32_t c) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // The PC's Alt codes follow the keyboard's rows.
    static const char *const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int kFirst[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; kRows[row][i] != '\0'; ++i)
            if (c == static_cast<char32_t>(kRows[row][i])) return kFirst[row] + i;
    // 1 to 9 give 120 to 128, and 0 follows 9 as on the keyboard, hence 129 below.
    if (c >= '1' && c <= '9') return 120 + static_cast<int>(c - '1');
    if (c == '0') return 129;
    return 0;
}

std::string ctrl_key(char32_t c) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // Tested before the range check, which would turn away the space and the 2, both below 'A'.
    if (c == '@' || c == '2' || c == ' ') return scan_key(3);
    if (c < 'A' || c > '_') return "";
    // Distance from '@' gives 1 to 31: H is 72 - 64 = 8, which becomes Backspace below.
    const char code = static_cast<char>(c - '@');
    if (code == 8) return named_key(NamedKey::Backspace);
    if (code == 10 || code == 13) return named_key(NamedKey::Enter);
    return std::string(1, code);
}

} // namespace cap
