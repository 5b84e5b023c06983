// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include "console/recording.h"
#include "console/sound.h"
#include "console/transcript.h"
#include "platform/services.h"

namespace cap {

KeyQueue key_queue;

namespace {
constexpr char kEscapeCode = 27;
} // namespace

std::string poll_key() {
    if (platform.check_stop) platform.check_stop();
    if (key_queue.beep_owed) {
        key_queue.beep_owed = false;
        beep();
    }
    std::string key;
    if (!replayed_poll(key)) {
        if (key_queue.escape_first) {
            key_queue.escape_first = false;
            key.assign(1, kEscapeCode); // not from a literal: GCC 12 warns of an overlap
        } else if (!key_queue.keys.empty()) {
            key = key_queue.keys.front();
            key_queue.keys.pop_front();
        }
    }
    note_poll(key);
    if (!key.empty()) key_queue.last_taken = key;
    return key;
}

bool type_key(const std::string &key) {
    if (key.empty() || replay_running()) return false; // a replay plays its own keys
    if (key_queue.keys.size() >= kKeyQueueSize && key == "\x1b") {
        key_queue.escape_first = true;
        return true;
    }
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

void refuse_key() {
    key_queue.beep_owed = true;
}

const std::string &last_key_taken() {
    return key_queue.last_taken;
}

bool key_waiting() {
    return key_queue.escape_first || !key_queue.keys.empty();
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
