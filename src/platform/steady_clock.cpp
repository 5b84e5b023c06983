// SPDX-License-Identifier: MIT
#include "platform/steady_clock.h"

#include <chrono>

namespace cap {

// Converts steady-clock ticks to floating-point milliseconds, so fractions of a millisecond are
// kept.
double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace cap
