// SPDX-License-Identifier: MIT
// The three yearly offers of the year menu.
#pragma once
#include <string>

namespace cap {

void show_offers();
void make_real_estate_offer(int k);
void make_stock_oil_offer(int k);
void load_offer(int k);
void show_offer_text(const std::string &sentence, int first_row);
// The sentence of the current offer.
std::string offer_sentence();

} // namespace cap
