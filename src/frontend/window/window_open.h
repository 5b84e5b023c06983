// SPDX-License-Identifier: MIT
// The window opened and closed: the console font, SDL's video on the best
// display there is, the window at its opening size, its icon.
#pragma once
#include "frontend/window/window_state.h"

namespace cap {

// Opens the window; false after one line on standard error saying why not.
// `take_signals` runs once SDL's library is loaded and before SDL starts a
// thread of its own, so that they all leave the stop signals to one thread.
// It opens where `memory` says when that still fits the display.
bool open_window(WindowState &w, const WindowMemory &memory, void (*take_signals)());

// Remembers the window's size, place, full screen and aspect, and closes it.
void close_window(WindowState &w);

// On X11, starts watching whether other windows cover the window whole (a
// connection of the game's own to the X server: after the first frame, which
// need not wait for it).
void watch_coverage(WindowState &w);

// The game's icon for the window manager's title bar and task list; without
// the picture the window has none, and says nothing.
void set_window_icon(WindowState &w);

} // namespace cap
