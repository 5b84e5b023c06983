// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

enum class LoopEntry { Top, YearMenu };

// The years of one game in their fixed order; never returns.
[[noreturn]] void run_year_loop(LoopEntry entry);

} // namespace cap
