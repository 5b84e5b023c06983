// SPDX-License-Identifier: MIT
#include "platform/pc_keys.h"

namespace cap {

std::string scan_key(int scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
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

} // namespace cap
