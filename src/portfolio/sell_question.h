// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// What the sell question led to.
enum class SellOutcome { Declined, Sold };

// The sell question at row 22 (bankruptcy first when net worth is below zero).
// "N" returns Declined when gs.cash is not negative, else warns and asks
// again; "Y" goes on to the item number. Sold after a sale and its summary.
SellOutcome sell_question();
// The item-number prompt without the sell question (Enter at the page prompt):
// a number 1 to slot_count sells that holding, 99 goes back to the sell
// question, any other number beeps and asks again.
SellOutcome item_number_prompt();

} // namespace cap
