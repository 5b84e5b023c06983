// SPDX-License-Identifier: MIT
// Signals while the game owns the terminal: Ctrl-C, SIGTERM, SIGHUP and
// SIGQUIT ask the game to end (it ends without saving at the next wait for a
// key; a second one ends it at once); a crash puts the terminal back as it was
// before the program dies.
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

// The stop signal that arrived (SIGINT, SIGTERM, SIGHUP, SIGQUIT), 0 for none.
int pending_stop_signal();

// Puts the terminal back using only async-signal-safe calls.
void emergency_terminal_reset();

// Blocks the stop signals and the window-size signal in the calling thread
// while it lives, so that threads started meanwhile never take them.
class SignalsHeld {
  public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

  private:
    sigset_t previous_;
};

} // namespace cap
