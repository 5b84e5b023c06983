// SPDX-License-Identifier: MIT
#include "state/game_state.h"

#include <cassert>
#include <cmath>

namespace cap {

// Holds the one game state the program shares, with a reset that replaces it whole and assertions
// on its slot count and totals.
GameState gs;

void reset_all_state() {
    gs = GameState{};
}

void check_invariants() {
    // kSlots - 1 is 62, since holdings start at slot 1.
    assert(gs.slot_count >= 0 && gs.slot_count <= kSlots - 1 && "slot count within the table");
    assert(std::floor(gs.slot_count) == gs.slot_count && "slot count a whole number");
    assert(std::isfinite(gs.cash) && "cash a finite number");
    assert(std::isfinite(gs.net_worth) && "net worth a finite number");
}

} // namespace cap
