// Not built yet: replaced by the real implementation.
#include "state/asset_slots.h"
#include "game/flow.h"

namespace cap {
void load_slot(int) {}
void store_slot(int) {}
} // namespace cap
