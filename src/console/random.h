// SPDX-License-Identifier: MIT
// The game's 24-bit pseudo-random generator.
#pragma once
#include <cstdint>

namespace cap {

constexpr std::uint32_t kRandomStart = 0x50000;

extern std::uint32_t random_state;

// The next value of the generator, 0 to just below 1; advances random_state.
float random_unit();
// floor(random_unit() x n): a whole number 0 to n - 1.
int random_below(int n);
// Replaces the upper 16 bits of random_state with bits of the clock
// (platform.time_of_day); the lowest 8 stay.
void reseed_from_clock();

} // namespace cap
