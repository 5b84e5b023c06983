// Not built yet: replaced by the real implementation.
#include "portfolio/review.h"
#include "game/flow.h"

namespace cap {
void investment_review() {}
} // namespace cap
