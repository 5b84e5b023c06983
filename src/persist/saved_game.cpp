// Not built yet: replaced by the real implementation.
#include "persist/saved_game.h"
#include "game/flow.h"

namespace cap {
void save_game() { end_program(); }
void load_game() {}
} // namespace cap
