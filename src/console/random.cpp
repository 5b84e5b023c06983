// SPDX-License-Identifier: MIT
#include "console/random.h"

#include <bit>
#include <cmath>

#include "console/recording.h"

namespace cap {

// Each draw steps one shared 24-bit state, so equal starts and clock readings give equal draws.
std::uint32_t random_state = kRandomStart;

float random_unit() {
    // The mask keeps the state below 2^24, where a float holds it exactly, so the quotient never
    // rounds up to 1.
    random_state = (random_state * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(random_state) / 16777216.0f;
}

int random_below(int n) {
    return static_cast<int>(std::floor(random_unit() * static_cast<float>(n)));
}

void reseed_from_clock() {
    float seconds = static_cast<float>(clock_reading());
    auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(seconds));
    std::uint32_t mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
    random_state = (mixed << 8) | (random_state & 0xFFu);
}

} // namespace cap
