// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// The paged list of holdings and the sell question; returns when the player
// declines to sell with cash not negative, or when nothing is left to list.
void investment_review();

} // namespace cap
