// Not built yet: replaced by the real implementation.
#include "events/event_tables.h"
#include "game/flow.h"

namespace cap {
const std::vector<EventRow> &expense_rows() { static std::vector<EventRow> t{{1, "", "A", ""}}; return t; }
const std::vector<EventRow> &windfall_rows() { return expense_rows(); }
const std::vector<EventRow> &wager_rows() { return expense_rows(); }
const EventRow &lookup_row(const std::vector<EventRow> &t, int) { return t.back(); }
} // namespace cap
