// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// The new year's climate: may move climate_phase (against the forecast
// certainty), then sets climate, climate_factor, forecast_certainty and the
// rates (set_rate_texts). Draws from the random generator; shows nothing.
void advance_climate();

// After the year end: a key at row 22 (Esc ends the program), the net worth of
// the year closed into net_worth_history, chart_scale raised by net worth;
// after year 20 goes on to after_last_year, after years 5, 10 and 15 shows
// the five-year report and waits for a key. Ends on a cleared screen.
void close_year();

// What follows the close of year 20 (the final summary, which never returns).
// The game flow above sets it, so the economy needs to know nothing of it.
extern void (*after_last_year)();

// The rate texts (prime_rate_text, money_market_text) and the rates read back
// from them (prime_rate, money_market_rate), from the prime rate drawn and the
// money-market spread d (1 to 99).
void set_rate_texts(float prime_drawn, float d);

} // namespace cap
