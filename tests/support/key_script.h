// SPDX-License-Identifier: MIT
// Keys scripted by a test straight into the game's key queue: no front-end
// types them, so the queue's limit of keys typed ahead does not apply.
#pragma once
#include <string>

#include "console/keyboard.h"

namespace cap {

// Adds a key whatever the queue holds (a script of keys played at once).
inline void push_key(const std::string &key) {
    if (!key.empty()) key_queue.keys.push_back(key);
}

// Empties the queue and forgets a run of dropped keys (a fresh game).
inline void clear_keys() {
    key_queue = KeyQueue{};
}

} // namespace cap
