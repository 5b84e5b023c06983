// SPDX-License-Identifier: MIT
// Selling one holding: the accounts, the transaction summary, the slot table.
#pragma once

namespace cap {

// Sells slot k (1 to slot_count) and waits for a key after the summary.
void sell_holding(int k);

} // namespace cap
