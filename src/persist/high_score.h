// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void enter_high_score();
[[noreturn]] void show_high_scores();

} // namespace cap
