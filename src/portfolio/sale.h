// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// What the sell question led to.
enum class SellOutcome { Declined, Sold };

// The sell question (entered from the review); Sold after a sale and its summary.
SellOutcome sell_question();
// The item-number prompt without the sell question (Enter at the page prompt).
SellOutcome item_number_prompt();

} // namespace cap
