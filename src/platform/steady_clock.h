// SPDX-License-Identifier: MIT
// The front-ends' one clock for blinking, time-outs and timings: steady, so a
// change of the time of day never moves it.
#pragma once

namespace cap {

// Milliseconds of the steady clock from an arbitrary start, with their
// fraction; only differences between two readings mean anything.
double now_ms();

} // namespace cap
