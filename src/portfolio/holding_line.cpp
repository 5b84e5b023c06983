// SPDX-License-Identifier: MIT
#include "portfolio/holding_line.h"

#include <cmath>
#include <string>

#include "console/number_text.h"
#include "console/screen.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// Draws the review's headings and one line per holding at fixed screen columns, and gives each
// line a spoken-style description beside the drawn one. A holding is loaded once, and both forms
// are made from that copy, so they show the same figures. Colours are set just before each rating,
// while the description is plain text with a label for every figure.
std::string trimmed(const std::string &text) {
    const auto from = text.find_first_not_of(' ');
    return from == std::string::npos ? ""
                                     : text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// Colour changes of the line are made on a colour monitor only.
void colour(int fg) {
    if (on_colour_monitor()) set_colors(fg, 1, 1);
}

void number_at(int row, int col, float value) {
    move_cursor(row, col);
    write_number_line(value);
}

void text_at(int row, int col, const std::string &text) {
    move_cursor(row, col);
    write_line(text);
}

// A rating in parentheses: "(" over its blank sign position, ")" three columns on.
void bracket(int row, int col) {
    colour(15);
    text_at(row, col, "(");
    text_at(row, col + 3, ")");
}

} // namespace

void draw_review_headings() {
    text_at(6, 4, "ITEM");
    text_at(6, 11, "INVESTMENT");
    text_at(6, 23, "NCF");
    text_at(6, 30, "MKT VAL");
    text_at(6, 39, "LIQ");
    text_at(6, 46, "DEBT");
    text_at(6, 53, "PRICE PD");
    text_at(6, 68, "RISK");
    text_at(7, 1, std::string(79, '-'));
    describe_drawing(6, 7, {}, kHeadingTopic); // each line names its figures
}

void list_holding(int item, int row) {
    // One copy serves both the drawing and the description below.
    const SlotRecord s = load_slot(item);
    number_at(row, 4, static_cast<float>(item));
    text_at(row, 11, s.name);
    number_at(row, 22, s.net_cash_flow);
    // Market value and debt lose their fraction here, toward zero, and again in the description:
    // 12.9 shows as 12. The two places must stay alike.
    number_at(row, 29, std::trunc(s.market_value));
    number_at(row, 38, s.liquidity);
    text_at(row, 41, "%");
    number_at(row, 44, std::trunc(s.debt_owed));
    number_at(row, 53, s.price_paid);
    colour(12);
    number_at(row, 62, s.risk_up);
    colour(14);
    number_at(row, 65, s.risk_ap);
    bracket(row, 65);
    colour(13);
    number_at(row, 71, s.risk_dwn);
    colour(10);
    number_at(row, 74, s.risk_dep);
    bracket(row, 74);

    // Heard, the line names each figure as the headings and the year menu do.
    auto figure = [](const char *label, float value, const char *unit = "") {
        std::string text = number_to_text(value);
        // Drops the blank that stands in the sign position, so " 5" after "LIQ " does not leave
        // two spaces; a minus sign stays.
        if (text[0] == ' ') text.erase(0, 1);
        return std::string(label) + text + unit;
    };
    // The risk labels follow their numbers, so each call's label closes the rating before it:
    // ratings 1, 2, 3 and 4 read "RISK: 1 UP 2 AP 3 DWN 4 DEP". Reordering the calls would put
    // names on the wrong ratings.
    describe_row(row,
                 figure("ITEM ", static_cast<float>(item)) + "  " + trimmed(s.name) + "  " +
                     figure("NCF ", s.net_cash_flow) + "  " +
                     figure("MKT VAL ", std::trunc(s.market_value)) + "  " +
                     figure("LIQ ", s.liquidity, "%") + "  " +
                     figure("DEBT ", std::trunc(s.debt_owed)) + "  " +
                     figure("PRICE PD ", s.price_paid) + "  " + figure("RISK: ", s.risk_up) +
                     figure(" UP ", s.risk_ap) + figure(" AP ", s.risk_dwn) +
                     figure(" DWN ", s.risk_dep) + " DEP",
                 kHoldingTopic);
}

} // namespace cap
