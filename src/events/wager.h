// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void wager();

} // namespace cap
