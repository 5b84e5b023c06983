// SPDX-License-Identifier: MIT
// Holdings put straight into the asset slot table, and a game in progress,
// for the review and sale tests.
#pragma once
#include <string>

#include "console/number_text.h"
#include "console/screen.h"
#include "economy/milestones.h"
#include "game/startup.h"
#include "portfolio/review.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "widgets/main_screen.h"

namespace cap::test {

struct Holding {
    std::string name = "CONDO";
    float category = 1;
    float market_value = 10000;
    float liquidity = 93;
    float debt_owed = 0;
    float net_cash_flow = 500;
    float price_paid = 10000;
    float risk_up = 25;
    float risk_ap = 8;
    float risk_dwn = 10;
    float risk_dep = 12;
    float year_bought = 1;
    float loan_term = 20;
    float loan_rate = 0.108f;
    float down_payment = 2000;
};

// The slot texts as a purchase would leave them, without going through store_slot.
inline void put_slot(int k, const Holding &h) {
    auto &s = gs.slots[k];
    s[kLiquidity] = number_to_text(h.liquidity);
    s[kName] = h.name;
    s[kYearBought] = number_to_text(h.year_bought);
    s[kMarketValue] = number_to_text(h.market_value);
    s[kNetCashFlow] = number_to_text(h.net_cash_flow);
    s[kCategory] = number_to_text(h.category);
    s[kPricePaid] = number_to_text(h.price_paid);
    s[kDebtOwed] = number_to_text(h.debt_owed);
    s[kRiskUp] = number_to_text(h.risk_up);
    s[kRiskAp] = number_to_text(h.risk_ap);
    s[kRiskDwn] = number_to_text(h.risk_dwn);
    s[kRiskDep] = number_to_text(h.risk_dep);
    s[kLoanTerm] = number_to_text(h.loan_term);
    s[kLoanRate] = number_to_text(h.loan_rate);
    s[kSpareText] = "";
    s[kDownPayment] = number_to_text(h.down_payment);
}

// Appends a holding and books it in the balance sheet.
inline void add_holding(const Holding &h) {
    gs.slot_count += 1;
    put_slot(static_cast<int>(gs.slot_count), h);
    if (h.category == 1) gs.real_estate += h.market_value;
    if (h.category == 2) gs.stocks_bonds += h.market_value;
    if (h.category == 3) gs.oil_gas += h.market_value;
    gs.debt += h.debt_owed;
    gs.net_worth = gs.cash + gs.real_estate + gs.stocks_bonds + gs.oil_gas - gs.debt;
}

// A game in year 3 on the chosen monitor, with the main screen's colours current.
inline void start_game(bool colour = true) {
    set_new_game_values();
    gs.year = 3;
    // A string made, not a literal assigned: GCC 12 warns falsely (-Wrestrict) on that at -O3.
    gs.monitor_choice = std::string(1, colour ? '2' : '1');
    gs.colour_monitor = colour ? 1 : 0;
    if (colour)
        set_colors(15, 1, 1);
    else
        set_colors(7, 0);
    clear_screen();
}

// A game in year 3 on a colour monitor, for the review and the sale.
class PortfolioTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        start_game();
    }
    // As the year loop does: the main screen, then the review.
    static RunResult review() {
        return run([] {
            show_due_milestones();
            draw_main_screen();
            investment_review();
        });
    }
};

// Holdings named A1, A2, ... (stocks and bonds, no debt).
inline void add_named_holdings(int count) {
    for (int i = 1; i <= count; ++i) {
        Holding h;
        // append rather than "text" + std::string: GCC 12 warns falsely (-Wrestrict) on that at
        // -O3.
        h.name = std::string("A").append(std::to_string(i));
        h.category = 2;
        h.market_value = 1000.0f * static_cast<float>(i);
        add_holding(h);
    }
}

} // namespace cap::test
