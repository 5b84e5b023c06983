// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// Runs the game in a window of its own and returns the exit status; 1 with a
// one-line message when no window can be opened.
// With `whole_scale` the screen is only ever enlarged by whole factors.
int run_in_window(bool whole_scale = false);

} // namespace cap
