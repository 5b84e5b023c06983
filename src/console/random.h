// SPDX-License-Identifier: MIT
// The game's 24-bit pseudo-random generator.
#pragma once
#include <cstdint>

namespace cap {

constexpr std::uint32_t kRandomStart = 0x50000;

extern std::uint32_t random_state;

float random_unit();
// floor(random_unit() x n): a whole number 0 to n - 1.
int random_below(int n);
void reseed_from_clock();

} // namespace cap
