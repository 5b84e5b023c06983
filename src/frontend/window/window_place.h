// SPDX-License-Identifier: MIT
// The window's place on the display: the room its frame leaves in the usable
// area, a window kept inside it, and what is remembered of it between runs (a
// small file, capitolium/window in XDG_CONFIG_HOME or ~/.config).
#pragma once
#include <string>

#include "frontend/window/window_state.h"

namespace cap {

// The room for the window's own pixels on its display: the usable area less
// the frame (the window manager's when it told it, else kFrameGuess); empty
// when SDL knows no usable area.
WindowPlace usable_room(const WindowState &w);
// The usable area itself (empty when SDL knows none).
WindowPlace usable_area(const WindowState &w);

// Whether the window fills its display, as full screen granted from outside
// (the window manager's own key or menu) does: SDL's flags do not follow that.
bool fills_display(const WindowState &w);

// Moves (and if it must, shrinks) the window so that its frame stays on the
// display: called once the window manager has framed it, and after a change
// of size. Nothing in full screen.
void keep_on_screen(WindowState &w);

// Notes the window's size and place out of full screen, for remembering.
void note_windowed_place(WindowState &w);

// The file, its text, what it holds ("" and nothing known without one).
std::string window_memory_path();
WindowMemory read_window_memory();

// Writes what the window is now: its size and place out of full screen,
// full screen, the aspect. Quietly nothing when it cannot be written: the
// game's own files are what matters.
void remember_window(const WindowState &w);

} // namespace cap
