// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

struct OfferRecord;

// The purchase check: returns the cash left once the offer is paid for (its
// down payment for real estate, its price otherwise), without paying it; when
// that is below zero, flashes "CASH REQUIRED !!" on row 22 with its two tunes.
float purchase_check(const OfferRecord &offer);

// The sell question's check: reads gs.cash and flashes the same warning when
// it is below zero. Writes nothing of the game state.
void cash_shortfall_check();

// Draws the bankruptcy screen, waits for a key (Esc ends the program), then
// shows the high-score table without entering this game; never returns.
[[noreturn]] void bankruptcy();

} // namespace cap
