// Not built yet: replaced by the real implementation.
#include "game/startup.h"
#include "game/flow.h"

namespace cap {
void start_program() { end_program(); }
void show_title_screen() {}
bool show_rules_and_ask_continue() { return false; }
void set_new_game_values() {}
void ask_monitor_type() {}
} // namespace cap
