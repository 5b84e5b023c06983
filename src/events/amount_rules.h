// SPDX-License-Identifier: MIT
// The rules of the chance events apart from their random draws, so that each
// can be worked out from given draws.
#pragma once
#include <functional>
#include <string>

namespace cap {

struct EventAmount {
    float amount = 0;  // whole dollars
    bool give = false; // added to cash; otherwise taken from it
};

// The amount of an event with this code. `draw` returns a fresh random value
// and is called only by the rules that use one ("C" does not). Reads
// gs.net_worth and gs.cash.
EventAmount event_amount(const std::string &code, const std::function<float()> &draw);

// The position to read for a drawn position: one further on when it repeats
// the previous event's (a step onto 35 goes back to 34). Records the result in
// gs.last_event_row.
int event_position(int drawn);

// A wager's stake: the percentage of cash, in whole dollars.
float wager_stake(float cash, int percentage);

} // namespace cap
