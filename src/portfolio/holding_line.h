// SPDX-License-Identifier: MIT
// The review's column header and the line of one holding.
#pragma once

namespace cap {

// The row-6 headings and the row-7 rule.
void draw_review_headings();
// load_slot(item) (gs.slot and current_slot), then the holding's line at the
// given row: item, name, cash flow, value, liquidity, debt, price and the four
// risks in their colours.
void list_holding(int item, int row);

} // namespace cap
