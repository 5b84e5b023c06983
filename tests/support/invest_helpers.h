// SPDX-License-Identifier: MIT
// Helpers for the investment tests: steering the random generator and
// preparing the year's offers by hand.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "console/random.h"
#include "state/game_state.h"
#include "support/harness.h"

namespace cap::test {

// Sets the generator so that the next random_unit() returns the smallest
// value of the generator that is not below `unit`.
inline void next_unit_at_least(double unit) {
    const std::uint32_t mul = 16598013u, add = 12820163u, mask = 0xFFFFFFu;
    std::uint32_t inverse = mul; // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - mul * inverse;
    auto target = static_cast<std::uint32_t>(std::ceil(unit * 16777216.0)) & mask;
    random_state = ((target - add) * inverse) & mask;
}

struct OfferValues {
    int category;
    int row;
    std::string name;
    float market_value;
    float price;
    float down_payment;
    float net_cash_flow;
    float rate_percent = 0;
    float term_years = 0;
    float risk_up = 23, risk_ap = 45, risk_dwn = 12, risk_dep = 67;
};

// Sets the stopped clock and the generator's low byte so that the next
// reseed_from_clock starts the generator where its first N draws satisfy
// `wanted` (an array of N units). Searches every state the generator can
// hold; false when none fits.
template <std::size_t N, typename Wanted> bool next_reseed_draws(Wanted wanted) {
    const std::uint32_t mul = 16598013u, add = 12820163u, mask = 0xFFFFFFu;
    for (std::uint32_t start = 0; start <= mask; ++start) {
        std::array<float, N> units{};
        std::uint32_t x = start;
        for (auto &u : units) {
            x = (x * mul + add) & mask;
            u = static_cast<float>(x) / 16777216.0f;
        }
        if (!wanted(units)) continue;
        // The reseed sets the upper 16 bits from the clock: within one binade
        // a step of 1/32 second reaches each of them.
        clock_step = 0;
        for (std::uint32_t j = 0; j < 65536; ++j) {
            clock_seconds = 32768.0 + j / 32.0;
            random_state = start & 0xFFu;
            reseed_from_clock();
            if (random_state == start) {
                random_state = start & 0xFFu;
                return true;
            }
        }
    }
    return false;
}

// Puts an offer into position k and makes the menu show the records again.
inline void place_offer(int k, const OfferValues &v) {
    OfferRecord &r = gs.offer_records[k];
    r.category = static_cast<float>(v.category);
    r.row = static_cast<float>(v.row);
    r.name = v.name;
    r.market_value = v.market_value;
    r.price = v.price;
    r.down_payment = v.down_payment;
    r.loan = v.price - v.down_payment;
    r.net_cash_flow = v.net_cash_flow;
    r.rate_percent = v.rate_percent;
    r.term_years = v.term_years;
    r.risk_up = v.risk_up;
    r.risk_ap = v.risk_ap;
    r.risk_dwn = v.risk_dwn;
    r.risk_dep = v.risk_dep;
    gs.offers_made = 1;
}

inline const OfferValues kCondo{1, 1, "CONDO", 45000, 45000, 2250, 123, 10.8f, 20};
inline const OfferValues kZebStock{2, 4, "ZEB STOCK", 12345, 12345, 12345, 500};
inline const OfferValues kOilWell{3, 1, "OIL", 20000, 20000, 20000, 900};

} // namespace cap::test
