// SPDX-License-Identifier: MIT
// The main screen: status header on row 25 and the balance sheet.
#pragma once

namespace cap {

// The status header with "YEAR" and gs.year, and the balance sheet, on a
// cleared screen. The milestones come first (show_due_milestones).
void draw_main_screen();
// The status header without the year, and the balance sheet.
void draw_header_and_sheet();
// Row 25: the climate, the forecast certainty and both rate texts.
void draw_status_header();
// Labels at gs.sheet_label_row, the rule two rows below, the six accounts at
// gs.sheet_value_row. Drops the cents of the accounts in gs (real estate,
// stocks and bonds, oil and gas below zero become 0) as it shows them.
void draw_balance_sheet();

} // namespace cap
