// SPDX-License-Identifier: MIT
// The page's keyboard events as the game's keys: one character, or two (the
// first code 0) for the keys without a character code, as the PC gives them.
#pragma once
#include <string>

namespace cap {

// The key a keydown event stands for: `key` is the event's key value (a
// character in UTF-8, or a name such as "Enter" or "ArrowUp"). Modifier keys
// on their own, dead keys and characters without a code-page-437 code give "".
std::string key_from_dom(const std::string &key, bool ctrl, bool alt, bool shift);

} // namespace cap
