// SPDX-License-Identifier: MIT
// The key queue. A key is one character, or two (first code 0) for keys
// without a character code (function and cursor keys).
#pragma once
#include <string>

namespace cap {

// Never waits: "" when no key is waiting, else the oldest key. A pending stop
// request (Ctrl-C, a closed terminal) ends the program here, before any key
// typed ahead is taken.
std::string poll_key();

// Front-ends add the keys the player types.
void push_key(const std::string &key);
// True when a key is in the queue; takes none.
bool key_waiting();

// Called by a wait loop whose poll found nothing: shows the screen and sleeps
// until a key may be there (the front-end decides how), so a waiting player
// costs no CPU.
void await_input();
// As await_input, for at most the given seconds.
void await_input_for(double seconds);

// poll_key until a key arrives.
std::string wait_for_key();

} // namespace cap
