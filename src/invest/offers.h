// SPDX-License-Identifier: MIT
// The three yearly offers of the year menu.
#pragma once
#include <string>

#include "state/game_state.h"

namespace cap {

// Offers 1 to 3 in rows 5 to 15: with offers_made 0 each is drawn afresh
// (category, catalog row, then its numbers into gs.offer_records), else the
// records kept are shown again; the draws are made in either case. Labels of
// offers bought this year (gs.bought) in their own colours.
void show_offers();

// Draws a real-estate offer into record k from its catalog row: market value,
// price, risks, loan term, rate (from gs.prime_rate and gs.year), down
// payment, loan and cash flow. Returns the offer as load_offer(k) gives it.
OfferRecord make_real_estate_offer(int k);

// Draws a stock or oil-and-gas offer (record k's category) into record k:
// price, cash flow (bonds from gs.prime_rate) and risks. Returns the offer as
// load_offer(k) gives it.
OfferRecord make_stock_oil_offer(int k);

// Record k (clamped to 1-3) with the current year: the offer shown or bought.
OfferRecord load_offer(int k);

// Writes the sentence of an offer over three rows from first_row, column 13,
// breaking it at blanks near 60 characters.
void show_offer_text(const std::string &sentence, int first_row);

// The sentence of an offer, built from its catalog row and numbers.
std::string offer_sentence(const OfferRecord &offer);

// The amount by which a real-estate price differs from the market value when
// it differs: p tenths of a percent (p 1 to 99) of it, floored to whole thousands.
float price_adjustment(float market_value, float p);

} // namespace cap
