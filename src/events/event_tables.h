// SPDX-License-Identifier: MIT
// The expense, windfall and wager tables.
#pragma once
#include <string>
#include <vector>

namespace cap {

struct EventRow {
    int number;
    std::string description;
    std::string code; // expense and windfall rows only
    std::string text; // expense and windfall rows only
};

const std::vector<EventRow> &expense_rows();  // 36
const std::vector<EventRow> &windfall_rows(); // 12
const std::vector<EventRow> &wager_rows();    // 10

// Position p (1 or more); a position beyond the table yields its last row.
const EventRow &lookup_row(const std::vector<EventRow> &table, int p);

} // namespace cap
