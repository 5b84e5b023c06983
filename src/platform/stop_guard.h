// SPDX-License-Identifier: MIT
// Work that a stop signal must not cut short (a save, from its first file to
// its last): while a guard lives, a stop signal sent a second time does not
// end the program at once; the pending stop request ends the game at the next
// wait, after the work is done.
#pragma once

namespace cap {

class StopGuard {
  public:
    StopGuard();
    ~StopGuard();
    StopGuard(const StopGuard &) = delete;
    StopGuard &operator=(const StopGuard &) = delete;
};

// Whether a guard lives; safe to ask from a signal handler or another thread.
bool stop_guarded();

} // namespace cap
