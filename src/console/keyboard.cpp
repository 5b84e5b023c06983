// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <deque>

#include "console/sound.h"
#include "platform/services.h"

namespace cap {

namespace {
std::deque<std::string> queue;
bool dropping = false;  // the last key typed found the queue full
bool beep_owed = false; // for a dropped key, rung at the next poll
std::string last_taken;
} // namespace

std::string poll_key() {
    if (platform.check_stop) platform.check_stop();
    if (beep_owed) {
        beep_owed = false;
        beep();
    }
    if (queue.empty()) return "";
    std::string key = queue.front();
    queue.pop_front();
    last_taken = key;
    return key;
}

void push_key(const std::string &key) {
    if (!key.empty()) queue.push_back(key);
}

bool type_key(const std::string &key) {
    if (key.empty()) return false;
    if (queue.size() >= kKeyQueueSize) {
        // One beep for a run of dropped keys: a storm of them must not keep
        // the speaker busy for each. Rung by the game's next poll, not here:
        // a front-end may take keys in while a tone sounds.
        if (!dropping) beep_owed = true;
        dropping = true;
        return false;
    }
    dropping = false;
    queue.push_back(key);
    return true;
}

void clear_keys() {
    queue.clear();
    dropping = false;
    beep_owed = false;
    last_taken.clear();
}

const std::string &last_key_taken() {
    return last_taken;
}

bool key_waiting() {
    return !queue.empty();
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
