// SPDX-License-Identifier: MIT
// The liquidity percentage drawn for a real-estate holding at a year end.
#include "economy/liquidity.h"

#include <cmath>

#include "console/random.h"

namespace cap {

float real_estate_liquidity() {
    reseed_from_clock();
    float r = 0;
    while (r == 0) r = std::floor(random_unit() * 4);
    if (r == 1) return 94;
    if (r == 2) return 90;
    return 85;
}

} // namespace cap
