// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// Runs the game in a window of its own and returns the exit status; 1 with a
// one-line message when no window can be opened.
int run_in_window();

} // namespace cap
