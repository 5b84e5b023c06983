// SPDX-License-Identifier: MIT
// Selling one holding: the accounts, the transaction summary, the slot table.
#pragma once
#include "state/game_state.h"

namespace cap {

// Sells slot k (1 to slot_count) at its liquidity's share of the market value:
// cash gains the price less the debt owed, the category's total and the debt
// lose the holding's, net worth follows; shows the main screen and the
// transaction summary, closes the gap in the slot table (slot_count one less)
// and waits for a key (Esc ends the program). Returns the holding sold, as
// slot k held it.
SlotRecord sell_holding(int k);

} // namespace cap
