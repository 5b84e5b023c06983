#pragma once

namespace cap {

// What the sell question led to.
enum class SellOutcome { Declined, Sold };

// The sell question (entered from the review); Sold after a sale and its summary.
SellOutcome sell_question();
// The item-number prompt without the sell question (Enter at the page prompt).
SellOutcome item_number_prompt();

// The liquidity percentage drawn for a real-estate holding at a year end: 94, 90 or 85.
float real_estate_liquidity();

} // namespace cap
