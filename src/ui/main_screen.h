// SPDX-License-Identifier: MIT
// The main screen: status header on row 25 and the balance sheet.
#pragma once

namespace cap {

void draw_main_screen();      // milestone checks, header with the year, balance sheet
void draw_header_and_sheet(); // header without the year, balance sheet
void draw_status_header();    // row 25
void draw_balance_sheet();    // at sheet_label_row / sheet_value_row

} // namespace cap
