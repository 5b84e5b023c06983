// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include "console/sound.h"
#include "platform/services.h"

namespace cap {

KeyQueue key_queue;

std::string poll_key() {
    if (platform.check_stop) platform.check_stop();
    if (key_queue.beep_owed) {
        key_queue.beep_owed = false;
        beep();
    }
    if (key_queue.keys.empty()) return "";
    std::string key = key_queue.keys.front();
    key_queue.keys.pop_front();
    return key;
}

bool type_key(const std::string &key) {
    if (key.empty()) return false;
    if (key_queue.keys.size() >= kKeyQueueSize) {
        // One beep for a run of dropped keys: a storm of them must not keep
        // the speaker busy for each. Rung by the game's next poll, not here:
        // a front-end may take keys in while a tone sounds.
        if (!key_queue.dropping) key_queue.beep_owed = true;
        key_queue.dropping = true;
        return false;
    }
    key_queue.dropping = false;
    key_queue.keys.push_back(key);
    return true;
}

bool key_waiting() {
    return !key_queue.keys.empty();
}

void await_input() {
    if (platform.await_input) platform.await_input();
}

void await_input_for(double seconds) {
    if (platform.await_input_for) platform.await_input_for(seconds);
}

std::string wait_for_key() {
    if (platform.key_wait) platform.key_wait();
    for (;;) {
        std::string key = poll_key();
        if (!key.empty()) return key;
        await_input();
    }
}

} // namespace cap
