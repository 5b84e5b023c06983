// Not built yet: replaced by the real implementation.
#include "game/year_loop.h"
#include "game/flow.h"

namespace cap {
void run_year_loop(LoopEntry) { end_program(); }
} // namespace cap
