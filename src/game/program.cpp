// Not built yet: replaced by the real implementation.
#include "game/program.h"
#include "game/flow.h"

namespace cap {
int run_program() { return 0; }
} // namespace cap
