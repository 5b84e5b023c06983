// SPDX-License-Identifier: MIT
// Shows the 25x80 screen model in an ncurses terminal: glyphs, colours,
// blinking, the border as the margin of a larger terminal, the cursor, and a
// message in place of the game when the terminal is too small.
#pragma once

namespace cap {

// After initscr: learns what the terminal can show (colours, UTF-8).
void display_start(bool utf8);

// The terminal changed size (or was disturbed): the next show draws all.
void display_resized();

// True when the terminal has room for the 80x25 screen.
bool display_fits();

// Brings the terminal up to date with the model, with blinking cells in the
// given phase; writes nothing when nothing changed.
void display_show(bool blink_visible);

// True when the last show had blinking cells on screen.
bool display_has_blinking();

} // namespace cap
