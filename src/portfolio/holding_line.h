// SPDX-License-Identifier: MIT
// The review's column header and the line of one holding.
#pragma once

namespace cap {

// The row-6 headings and the row-7 rule.
void draw_review_headings();
// The holding in slot `item` (load_slot), as a line at the given row: item, name, cash flow, value,
// liquidity, debt, price and the four risks in their colours.
void list_holding(int item, int row);

} // namespace cap
