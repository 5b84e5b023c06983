// SPDX-License-Identifier: MIT
// The keys every front-end delivers alike, whatever reports them: a key with
// no character code is two characters, code 0 and then the PC's scan code.
#pragma once
#include <string>

namespace cap {

// The game's key for a PC scan code.
std::string scan_key(int scan_code);

// The PC's scan code of Alt with a letter (either case) or a digit; 0 for any
// other character.
int alt_scan_code(char32_t c);

} // namespace cap
