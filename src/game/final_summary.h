// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// The chart of the twenty years, the high-score entry and table; never returns.
[[noreturn]] void final_summary();

} // namespace cap
