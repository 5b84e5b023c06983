// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void cash_shortfall_check();
[[noreturn]] void bankruptcy();

} // namespace cap
