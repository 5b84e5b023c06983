// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace cap {

// The outer loop: start-up and game, again and again, until the program ends.
// Returns the exit status (the front-end has already been installed).
int run_program();

// The message the program ended with ("" for none), for the front-end to
// print once the terminal is restored.
const std::string &last_exit_message();

// True when the program ended by saving the game ("6").
bool last_exit_saved();

} // namespace cap
