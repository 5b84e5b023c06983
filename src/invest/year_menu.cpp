// Not built yet: replaced by the real implementation.
#include "invest/year_menu.h"
#include "game/flow.h"

namespace cap {
void run_year_menu() {}
} // namespace cap
