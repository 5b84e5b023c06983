// SPDX-License-Identifier: MIT
// The bar chart of the last five closed years.
#pragma once

namespace cap {

// Clears the screen and draws the net worth of years gs.year - 5 to
// gs.year - 1 from net_worth_history as bars on the axis of gs.chart_scale,
// ending with "PROCESSING, PLEASE WAIT" on row 25. Writes no game state and
// waits for no key (the caller does).
void five_year_report();

} // namespace cap
