// SPDX-License-Identifier: MIT
// Signals while the game owns the terminal: the stop signals ask the game to
// end (frontend/common/stop_signals.h); whatever ends the program, a second
// stop signal or a crash, puts the terminal back as it was first.
#pragma once
#include <csignal>

namespace cap {

// Remembers the terminal settings to put back, and installs the handlers.
void install_terminal_signals();
// Remembers the escape sequences that undo the full-screen mode (call once
// the terminal is set up).
void remember_terminal_reset();
// The terminal is back in its normal mode: a crash needs nothing restored.
void forget_terminal_reset();

// Puts the terminal back using only async-signal-safe calls.
void emergency_terminal_reset();

} // namespace cap
