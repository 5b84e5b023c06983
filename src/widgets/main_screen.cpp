// SPDX-License-Identifier: MIT
// The main screen: the status header on row 25 and the balance sheet.
#include "widgets/main_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/number_text.h"
#include "console/screen.h"
#include "state/game_state.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// Drawing the sheet drops the cents from the accounts themselves.
void write_account(int row, int col, float &value, bool never_negative) {
    // value refers to the account in gs, so showing it changes the balance itself: 1234.56 becomes
    // 1234. trunc cuts towards zero, so cash of -12.7 becomes -12, not -13.
    if (never_negative && value < 0) value = 0;
    value = std::trunc(value);
    move_cursor(row, col);
    write_number_line(value);
}

void write_label(int row, int col, const char *text) {
    move_cursor(row, col);
    write_line(text);
}

} // namespace

void draw_main_screen() {
    clear_screen();
    draw_status_header();
    move_cursor(1, 38);
    write_text("YEAR");
    write_number_line(gs.year);
    draw_balance_sheet();
}

void draw_header_and_sheet() {
    clear_screen();
    draw_status_header();
    draw_balance_sheet();
}

void draw_status_header() {
    // write_text only: a line break on row 25 would scroll the screen.
    move_cursor(25, 3);
    write_text("ECON CLMT: ");
    write_text(gs.climate);
    move_cursor(25, 29);
    write_text(" CERT:");
    write_number(gs.forecast_certainty);
    write_text("%");
    move_cursor(25, 46);
    write_text("PRIME:");
    write_text(gs.prime_rate_text);
    write_text(" %");
    move_cursor(25, 64);
    write_text("MNY MKT:");
    write_text(gs.money_market_text);
    write_text(" %");
    describe_drawing(25, 25, {}, kEconomyTopic); // said again only where it changed
}

void draw_balance_sheet() {
    // Both rows start as 0 in a fresh state, and screen rows count from 1, so they must be set
    // before the sheet is drawn.
    const int label_row = static_cast<int>(gs.sheet_label_row);
    const int value_row = static_cast<int>(gs.sheet_value_row);
    const bool colour = on_colour_monitor();

    write_label(label_row, 4, "CASH");
    write_label(label_row, 14, "REAL ESTATE");
    write_label(label_row, 30, "STKS/BNDS    ");
    write_label(label_row, 44, "OIL/GAS");
    write_label(label_row, 57, "DEBT");
    write_label(label_row, 67, "NET WORTH");
    move_cursor(label_row + 2, 1);
    // 79 dashes and a space are 80 characters, which fill the row exactly from column 1. From any
    // later column the item would not fit and would move to the next row.
    write_line(std::string(79, '-') + " ");

    if (colour) set_colors(7, 1, 1);
    move_cursor(value_row, 2);
    // Blanks columns 2 to 76 first, so that a short figure leaves no digits of a longer one behind
    // it.
    write_line(std::string(75, ' '));
    write_account(value_row, 2, gs.cash, false);
    write_account(value_row, 15, gs.real_estate, true);
    write_account(value_row, 30, gs.stocks_bonds, true);
    write_account(value_row, 44, gs.oil_gas, true);
    write_account(value_row, 55, gs.debt, false);
    write_account(value_row, 67, gs.net_worth, false);
    // The sheet leaves these colours set on a colour monitor; it does not bring back the ones the
    // caller had.
    if (colour) set_colors(15, 1, 1);

    // Labels over figures read as two rows of words: each figure goes with its label.
    auto figure = [](const char *label, float value) {
        std::string text = number_to_text(value);
        // Without the leading space, label and figure stand one space apart: " 500" gives "CASH
        // 500", and "-500" gives "CASH -500".
        if (text[0] == ' ') text.erase(0, 1);
        return std::string(label) + " " + text;
    };
    // The span takes in labels, rule and figures whichever row is higher: labels on 20 and figures
    // on 21 give rows 20 to 22. It comes after write_account, so the text quotes the truncated
    // figures.
    describe_drawing(std::min(label_row, value_row), std::max(label_row + 2, value_row),
                     {figure("CASH", gs.cash) + "  " + figure("REAL ESTATE", gs.real_estate) +
                      "  " + figure("STKS/BNDS", gs.stocks_bonds) + "  " +
                      figure("OIL/GAS", gs.oil_gas) + "  " + figure("DEBT", gs.debt) + "  " +
                      figure("NET WORTH", gs.net_worth)},
                     kSheetTopic);
}

} // namespace cap
