// SPDX-License-Identifier: MIT
// The key queue. A key is one character, or two (first code 0) for keys
// without a character code (function and cursor keys).
#pragma once
#include <cstddef>
#include <deque>
#include <string>

namespace cap {

// Never waits: "" when no key is waiting, else the oldest key. A pending stop
// request (Ctrl-C, a closed terminal) ends the program here, before any key
// typed ahead is taken.
std::string poll_key();

// How many keys typed ahead wait at most, as in the PC's keyboard buffer.
inline constexpr std::size_t kKeyQueueSize = 15;

// A front-end hands over a key the player typed: it joins the queue, unless
// kKeyQueueSize keys wait already; then it is dropped with a beep (one beep
// for a run of dropped keys, rung by the next poll_key). False when it was
// dropped. Esc is never dropped: on a full queue it goes before the keys
// waiting, so that the next poll_key ends the game at once.
bool type_key(const std::string &key);

// A front-end drops something the player typed that is no key of the game's
// (a terminal's key sequence it does not know): one beep, rung by the next
// poll_key, as for keys dropped from a full queue.
void refuse_key();

// The queue itself, oldest key first, filled by type_key and emptied by
// poll_key; one keyboard, so one queue.
struct KeyQueue {
    std::deque<std::string> keys;
    bool dropping = false;  // the last key typed found the queue full
    bool beep_owed = false; // for a dropped key, rung at the next poll
    bool escape_first = false; // an Esc that found the queue full: taken before the rest
    std::string last_taken;    // the key poll_key returned last
};
extern KeyQueue key_queue;

// The key poll_key returned last ("" before the first): what the narration
// needs to tell a Backspace that took nothing back.
const std::string &last_key_taken();
// True when a key is in the queue; takes none.
bool key_waiting();

// Called by a wait loop whose poll found nothing: shows the screen and sleeps
// until a key may be there (the front-end decides how), so a waiting player
// costs no CPU.
void await_input();
// As await_input, for at most the given seconds.
void await_input_for(double seconds);

// poll_key until a key arrives; the front-end hears of the wait first.
std::string wait_for_key();

} // namespace cap
