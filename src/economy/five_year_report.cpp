// Not built yet: replaced by the real implementation.
#include "economy/five_year_report.h"
#include "game/flow.h"

namespace cap {
void five_year_report() {}
} // namespace cap
