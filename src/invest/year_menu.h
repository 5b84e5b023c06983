// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// The year menu: the main screen, the three offers and the choices; "1" to
// "3" buys that offer when cash allows (the purchase check) and adds it to the
// slot table and the accounts; "5" runs the investment review and shows the
// menu again with the same offers. Returns when the player
// chooses "4"; Esc and "6" work at its prompt.
void run_year_menu();

} // namespace cap
