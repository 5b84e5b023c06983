// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// The paged list of holdings (slots 1 to slot_count, seven to a page) and the
// sell question; bankruptcy first when net worth is below zero, the $500,000
// screen when it has just been passed. After each sale the main screen and the
// list come again. Returns when the player declines to sell with cash not
// negative, or, without holdings, after a key.
void investment_review();

} // namespace cap
