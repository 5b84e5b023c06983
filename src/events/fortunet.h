// SPDX-License-Identifier: MIT
// The FORTUNET: three chance events of the year, the third perhaps a wager.
#pragma once
#include <functional>
#include <string>

namespace cap {

// Clears the screen, draws the banner with gs.year and three events drawn
// from the expense and windfall tables, each added to or taken from gs.cash
// as it is shown; the third may be a wager instead. Reads net worth and cash
// for the amounts; writes cash and last_event_row. Waits for no key itself.
void fortunet();

// An event's amount, apart from its random draw.
struct EventAmount {
    float amount = 0;  // whole dollars
    bool give = false; // added to cash; otherwise taken from it
};

// The amount of an event with this code. `draw` returns a fresh random value
// and is called only by the rules that use one ("C" does not). Reads
// gs.net_worth and gs.cash; writes nothing.
EventAmount event_amount(const std::string &code, const std::function<float()> &draw);

// The position to read for a drawn position: one further on when it repeats
// the previous event's (a step onto 35 goes back to 34). Records the result in
// gs.last_event_row.
int event_position(int drawn);

} // namespace cap
