// SPDX-License-Identifier: MIT
// The terminal's size changes (SIGWINCH), seen by the game's own handler.
// ncurses' handler only sets a flag that its read looks at before it blocks:
// a change that comes in between waits for the next key, and the player
// looks at the old screen meanwhile. Here the handler also writes to a pipe
// that every wait watches beside the keyboard, so no change is missed.
#pragma once

namespace cap {

// Installs the handler; call before ncurses starts, so that ncurses keeps
// its own off. False if the pipe could not be made (ncurses' handler is
// then left to do what it can).
bool watch_terminal_size();
// The end of the pipe that becomes readable when the size has changed; -1
// when not watched.
int size_change_fd();
// True once for each run of changes since the last call.
bool take_size_change();
// The size the terminal has now: false if it cannot be asked.
bool terminal_size(int &lines, int &cols);

} // namespace cap
