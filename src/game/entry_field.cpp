// Not built yet: replaced by the real implementation.
#include "game/entry_field.h"
#include "game/flow.h"

namespace cap {
void read_entry() {}
} // namespace cap
