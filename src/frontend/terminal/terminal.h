// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// Runs the game in the player's terminal and returns the exit status.
int run_in_terminal();

} // namespace cap
