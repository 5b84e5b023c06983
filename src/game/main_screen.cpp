// Not built yet: replaced by the real implementation.
#include "game/main_screen.h"
#include "game/flow.h"

namespace cap {
void draw_main_screen() {}
void draw_header_and_sheet() {}
void draw_status_header() {}
void draw_balance_sheet() {}
} // namespace cap
