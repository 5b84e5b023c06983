// SPDX-License-Identifier: MIT
// The colours of the offer area of the year menu, by the player's monitor.
#pragma once

namespace cap {

void set_normal_colours();       // the menu's text
void set_bought_label_colours(); // label of an offer bought this year
void set_risk_line_colours();

} // namespace cap
