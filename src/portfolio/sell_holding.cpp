// SPDX-License-Identifier: MIT
#include "portfolio/sell_holding.h"
#include "economy/milestones.h"

#include <cmath>
#include <string>

#include "console/screen.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/main_screen.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

struct Sale {
    std::string name;
    float category = 0;
    float market_value = 0;
    float debt_owed = 0;
    float price = 0;
    float cash_change = 0;
};

// The sale price is taken from the exact product: rounding it to single
// precision first could push a value just below a whole dollar up to it.
float sale_price(float market_value, float liquidity) {
    return static_cast<float>(
        std::floor(static_cast<double>(market_value) * static_cast<double>(liquidity) / 100.0));
}

void book(const Sale &s) {
    gs.cash = gs.cash + s.cash_change;
    gs.debt = gs.debt - s.debt_owed;
    if (s.category == 1)
        gs.real_estate = gs.real_estate - s.market_value;
    else if (s.category == 2)
        gs.stocks_bonds = gs.stocks_bonds - s.market_value;
    else if (s.category == 3)
        gs.oil_gas = gs.oil_gas - s.market_value;
    gs.net_worth = gs.cash + gs.real_estate + gs.stocks_bonds + (gs.oil_gas - gs.debt);
}

// Summary colours: on a monochrome monitor every change is light grey on black.
void summary_colour(int fg) {
    set_monitor_colors({fg, 1, 1}, {7, 0});
}

const char *category_pattern(float category) {
    if (category == 1) return "REAL ESTATE.........................$+#######";
    if (category == 2) return "STOCKS..............................$+#######";
    if (category == 3) return "OIL.................................$+#######";
    return nullptr;
}

void draw_summary(const Sale &s) {
    summary_colour(11);
    move_cursor(9, 32);
    write_line("TRANSACTION SUMMARY");
    move_cursor(13, 17);
    write_text("INVESTMENT SOLD......................");
    write_line(s.name);
    summary_colour(15);
    move_cursor(11, 31);
    write_text("SALE PRICE  =  $");
    write_number_line(s.price);
    summary_colour(11);
    move_cursor(14, 17);
    write_using("CASH................................$+#######", s.cash_change);
    move_cursor(15, 17);
    write_using("DEBT................................$+#######", -s.debt_owed);
    if (const char *pattern = category_pattern(s.category)) {
        move_cursor(16, 17);
        write_using(pattern, -s.market_value);
    }
    if (on_colour_monitor()) set_colors(15, 1, 1);
}

// Closes the gap left by slot k; the old last slot becomes an empty holding
// (" 0" in its numeric fields). No slot beyond the last holding is read.
void remove_slot(int k) {
    const int last = static_cast<int>(gs.slot_count);
    for (int j = k + 1; j <= last; ++j) store_slot(j - 1, load_slot(j));
    store_slot(last, SlotRecord{});
    gs.slot_count = gs.slot_count - 1;
}

} // namespace

SlotRecord sell_holding(int k) {
    const SlotRecord holding = load_slot(k);
    Sale s;
    s.name = holding.name;
    s.category = holding.category;
    s.market_value = holding.market_value;
    s.debt_owed = holding.debt_owed;
    s.price = sale_price(holding.market_value, holding.liquidity);
    s.cash_change = s.price - s.debt_owed;
    book(s);

    gs.sheet_label_row = 3;
    gs.sheet_value_row = 4;
    show_due_milestones();
    draw_main_screen();
    draw_summary(s);

    remove_slot(k);

    press_any_key(22, 28, "PRESS ANY KEY TO CONTINUE");
    return holding;
}

} // namespace cap
