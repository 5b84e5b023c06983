// Not built yet: replaced by the real implementation.
#include "economy/milestones.h"
#include "game/flow.h"

namespace cap {
void play_fanfare() {}
void half_million_screen() {}
void million_screen() {}
} // namespace cap
