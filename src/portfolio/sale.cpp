// Not built yet: replaced by the real implementation.
#include "portfolio/sale.h"
#include "game/flow.h"

namespace cap {
SellOutcome sell_question() { return SellOutcome::Declined; }
SellOutcome item_number_prompt() { return SellOutcome::Declined; }
float real_estate_liquidity() { return 94; }
} // namespace cap
