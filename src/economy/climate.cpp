// Not built yet: replaced by the real implementation.
#include "economy/climate.h"
#include "game/flow.h"

namespace cap {
void advance_climate() {}
void close_year() {}
} // namespace cap
