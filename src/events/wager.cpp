// Not built yet: replaced by the real implementation.
#include "events/wager.h"
#include "game/flow.h"

namespace cap {
void wager() {}
} // namespace cap
