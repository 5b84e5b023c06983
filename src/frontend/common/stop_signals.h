// SPDX-License-Identifier: MIT
// The signals that ask the game to end, alike for every front-end: Ctrl-C,
// SIGTERM, SIGHUP, SIGQUIT and every other signal whose default action ends a
// program (SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU, ...). The first asks: the game
// ends without saving at the next wait, the front-end puts the terminal or the
// window back, and the program then ends of that signal (status 128 + its
// number). A second one while the first is pending means the game is not
// listening: the program dies at once, unless a save is under way (it
// finishes first).
#pragma once
#include <csignal>

namespace cap {

// The stop signals, as a set.
sigset_t stop_signal_set();
// Calls the handler for each stop signal (no restart of interrupted calls, so
// that a blocked read returns and the wait can end).
void handle_stop_signals(void (*handler)(int));

// Records a stop request (async-signal-safe). False when one is pending
// already and no save is under way: the caller dies of the signal now.
bool note_stop_signal(int sig);
// The stop signal that arrived, 0 for none.
int pending_stop_signal();
// Ends the game without saving (throws EndProgram, status 128 + the signal's
// number) when a stop signal is pending; otherwise returns at once.
void end_if_stopped();

// Ends the program of the signal with its default action (a core dump only
// where the player asked for none: SIGQUIT gives status 131 without one).
// Async-signal-safe.
[[noreturn]] void die_of_signal(int sig);

// Called last, when the front-end has put everything back: a pending stop
// signal ends the program of that signal; otherwise returns the status.
int end_of_run(int status);

} // namespace cap
