// Not built yet: replaced by the real implementation.
#include "invest/offers.h"
#include "game/flow.h"

namespace cap {
void show_offers() {}
void make_real_estate_offer(int) {}
void make_stock_oil_offer(int) {}
void load_offer(int) {}
void show_offer_text(const std::string &, int) {}
std::string offer_sentence() { return {}; }
} // namespace cap
