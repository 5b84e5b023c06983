// Not built yet: replaced by the real implementation.
#include "game/final_summary.h"
#include "game/flow.h"

namespace cap {
void final_summary() { end_program(); }
} // namespace cap
