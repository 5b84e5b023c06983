// SPDX-License-Identifier: MIT
// The wager that may take the place of the year's third chance event.
#pragma once

namespace cap {

// Nothing below $100 of cash. Otherwise plays the wager tune, draws the
// banner, a stake (1 to 9 % of cash), odds (1 to 5) and a bet from the wager
// table, and asks "PLACE WAGER (Y/N) ?" (Esc and "6" work there). A "Y" draws
// the outcome and adds the prize to gs.cash or takes the stake from it,
// showing which on row 18; "N" blanks the question.
void wager();

// A wager's stake: the percentage of cash, in whole dollars.
float wager_stake(float cash, int percentage);

} // namespace cap
