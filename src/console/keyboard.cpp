// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <deque>

#include "console/recording.h"
#include "console/sound.h"
#include "console/transcript.h"
#include "platform/services.h"

namespace cap {

namespace {
std::deque<std::string> queue;
bool dropping = false;     // the last key typed found the queue full
bool beep_owed = false;    // for a dropped key, rung at the next poll
bool escape_first = false; // an Esc that found the queue full: taken before the rest
} // namespace

std::string poll_key() {
    if (platform.check_stop) platform.check_stop();
    if (beep_owed) {
        beep_owed = false;
        beep();
    }
    std::string key;
    if (!replayed_poll(key)) {
        if (escape_first) {
            escape_first = false;
            key = "\x1b";
        } else if (!queue.empty()) {
            key = queue.front();
            queue.pop_front();
        }
    }
    note_poll(key);
    return key;
}

void push_key(const std::string &key) {
    if (!key.empty()) queue.push_back(key);
}

bool type_key(const std::string &key) {
    if (key.empty() || replay_running()) return false; // a replay plays its own keys
    if (queue.size() >= kKeyQueueSize && key == "\x1b") {
        escape_first = true;
        return true;
    }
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

void refuse_key() {
    beep_owed = true;
}

void clear_keys() {
    queue.clear();
    dropping = false;
    beep_owed = false;
    escape_first = false;
}

bool key_waiting() {
    return escape_first || !queue.empty();
}

void await_input() {
    note_wait();
    if (platform.await_input) platform.await_input();
}

void await_input_for(double seconds) {
    note_wait();
    if (platform.await_input_for) platform.await_input_for(seconds);
}

std::string wait_for_key() {
    transcript_at_wait();
    if (platform.key_wait) platform.key_wait();
    for (;;) {
        std::string key = poll_key();
        if (!key.empty()) return key;
        await_input();
    }
}

} // namespace cap
