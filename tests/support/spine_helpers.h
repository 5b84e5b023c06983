// Helpers for the start-up, main-screen and entry-field tests.
#pragma once
#include <functional>
#include <string>

#include "support/harness.h"

namespace cap::test {

// True when the operation waits for a key or ends the game, that is, when it
// is more than a placeholder that returns at once. Everything is reset after
// the probe, so call it before setting up the scenario.
inline bool does_something(const std::function<void()> &operation) {
    reset_everything();
    RunResult r = run(operation);
    bool real = r.outcome != Outcome::Returned || waits > 0;
    reset_everything();
    return real;
}

} // namespace cap::test
