// SPDX-License-Identifier: MIT
// Standard error sent to /dev/null while a library that writes its complaints
// there is at work (the display and sound libraries): in the terminal that
// text would land in the middle of the game's screen, and the program says
// what failed in a line of its own.
#pragma once

namespace cap {

// Sends standard error to /dev/null; returns a copy of the one it replaced for
// restore_stderr (-1 when none could be kept).
int silence_stderr();
// Puts back the standard error that silence_stderr returned; nothing for -1.
void restore_stderr(int saved);

} // namespace cap
