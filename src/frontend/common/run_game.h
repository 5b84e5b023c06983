// SPDX-License-Identifier: MIT
// The game played through a native front-end, from its first screen to the
// program's end, alike for the terminal and the window.
#pragma once
#include <string>

#include "platform/services.h"

namespace cap {

// Installs the front-end's calls (install_platform) and plays until the
// program ends; then `close` puts the terminal or the window back, the
// message of a run error goes to standard error, and a pending stop signal
// ends the program of that signal. Returns the exit status otherwise.
int run_game(const Platform &front_end, void (*close)());

// The line run_game prints on standard output when "6" has ended the program
// (where the game was saved, how to continue it); "" prints none.
void set_saved_game_line(const std::string &line);

} // namespace cap
