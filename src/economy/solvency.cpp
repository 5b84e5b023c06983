// Not built yet: replaced by the real implementation.
#include "economy/solvency.h"
#include "game/flow.h"

namespace cap {
void cash_shortfall_check() {}
void bankruptcy() { end_program(); }
} // namespace cap
