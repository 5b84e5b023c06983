// Not built yet: replaced by the real implementation.
#include "events/fortunet.h"
#include "game/flow.h"

namespace cap {
void fortunet() {}
} // namespace cap
