// SPDX-License-Identifier: MIT
// The key queue. A key is one character, or two (first code 0) for keys
// without a character code (function and cursor keys).
#pragma once
#include <cstddef>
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
// dropped.
bool type_key(const std::string &key);

// Adds a key whatever the queue holds (a script of keys played at once).
void push_key(const std::string &key);
// Empties the queue and forgets a run of dropped keys (a fresh game in the tests).
void clear_keys();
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
