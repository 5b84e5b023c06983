// SPDX-License-Identifier: MIT
// Rules of the offer numbers that stand on their own.
#pragma once

namespace cap {

// The amount by which a real-estate price differs from the market value when
// it differs: p tenths of a percent (p 1 to 99) of it, floored to whole thousands.
float price_adjustment(float market_value, float p);

} // namespace cap
