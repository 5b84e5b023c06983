// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace cap {

// Reads one typed answer in gs.entry_mode (1, 2, 3, 4 or 6) into gs.entry_text.
// Returns on Enter; Esc ends the program, "6" saves the game and ends it.
void read_entry();

// A yes or no answer, in either case.
bool is_yes(const std::string &answer);
bool is_no(const std::string &answer);

} // namespace cap
