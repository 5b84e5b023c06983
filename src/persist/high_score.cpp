// Not built yet: replaced by the real implementation.
#include "persist/high_score.h"
#include "game/flow.h"

namespace cap {
void enter_high_score() {}
void show_high_scores() { start_new_game(); }
} // namespace cap
