// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void advance_climate(); // climate step 1-6
void close_year();      // steps 7-12; after year 20 goes on to after_last_year

// What follows the close of year 20 (the final summary, which never returns).
// The game flow above sets it, so the economy needs to know nothing of it.
extern void (*after_last_year)();

// Step 6: the rate texts and the rates read back from them, from the prime
// rate drawn and the money-market spread d (1 to 99).
void set_rate_texts(float prime_drawn, float d);

} // namespace cap
