// SPDX-License-Identifier: MIT
// What the window's own keys do (the game sees none of them): full screen,
// the aspect, a screenshot, the next whole factor up or down, the sound off
// or on; and the title that says for a moment what was done.
#pragma once
#include "frontend/window/window_state.h"

namespace cap {

// F11, Alt+Enter: full screen or back.
void toggle_fullscreen(WindowState &w);

// F8: square pixels or the monitor's 4:3, in turn.
void toggle_aspect(WindowState &w);

// F9: the screen as the window shows it saved as a PNG file (screenshot.h),
// in the pictures folder or else the game's own; the title says where.
void take_screenshot(WindowState &w);

// Ctrl+Plus (+1), Ctrl+Minus (-1): the window at the next whole factor of the
// screen that fits the display (none beyond the largest or below 1; nothing
// in full screen).
void step_size(WindowState &w, int step);

// F12: the sound off, or on again (audio.h); the title says which from now on.
void toggle_sound(WindowState &w);

// The window's title back once its moment is over. How long until then, in
// ms (-1 with nothing shown), for the event wait.
int title_ms_left(WindowState &w);

} // namespace cap
