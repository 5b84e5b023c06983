// SPDX-License-Identifier: MIT
// The window opened and closed: the console font, SDL's video on the best
// display there is, the window at its opening size, its icon.
#pragma once
#include "frontend/window/window_state.h"

namespace cap {

// Opens the window; false after one line on standard error saying why not.
// `take_signals` runs once SDL's library is loaded and before SDL starts a
// thread of its own, so that they all leave the stop signals to one thread.
bool open_window(WindowState &w, void (*take_signals)());

void close_window(WindowState &w);

// The game's icon for the window manager's title bar and task list; without
// the picture the window has none, and says nothing.
void set_window_icon(WindowState &w);

} // namespace cap
