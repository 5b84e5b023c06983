// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// The liquidity percentage drawn for a real-estate holding at a year end: 94, 90 or 85.
float real_estate_liquidity();

} // namespace cap
