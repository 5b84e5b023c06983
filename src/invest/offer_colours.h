// SPDX-License-Identifier: MIT
// The colours of the offer area of the year menu, by the player's monitor.
#pragma once

namespace cap {

void set_normal_colours();       // the menu's text: white on blue, or grey on black
void set_bought_label_colours(); // label of an offer bought this year: white on red, or inverse
void set_risk_line_colours();    // an offer's risk line: light cyan on blue, or inverse

} // namespace cap
