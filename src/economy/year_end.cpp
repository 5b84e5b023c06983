// SPDX-License-Identifier: MIT
// Closing the books of a year: every holding revalued, real-estate loans
// brought up to their schedule, liquidity set, totals rebuilt, cash credited.
#include "economy/year_end.h"

#include <cmath>
#include <string>

#include "console/random.h"
#include "console/screen.h"
#include "economy/cash_shortfall.h"
#include "economy/liquidity.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// Closes a year by passing each holding through a chain of steps that take a slot record and
// return the changed one, then storing it back in its slot. The value is worked out from the risks
// as they stood before the climate moves them, so the moved risks first count at the next year
// end. The year is raised before the loop because the loan balances count instalments from it.
// Category totals, debt and cash flow build up during the loop, and cash and net worth are settled
// from them afterwards.
bool is_bond(const std::string &name) {
    return name == "BONDS AA" || name == "BONDS BB";
}

// The marker that moves one column to the right with each holding processed.
void show_progress() {
    gs.progress_counter = gs.progress_counter + 1;
    move_cursor(20, 1);
    write_line(std::string(49, ' '));
    // The counter is also the column. It is zeroed before the loop over the holdings, so the first
    // one puts the marker in column 1.
    move_cursor(20, static_cast<int>(gs.progress_counter));
    write_line(std::string(1, '\x08'));

    set_monitor_colors({4, 0, 1}, {7, 0});
    move_cursor(22, 28);
    write_line("PROCESSING, PLEASE WAIT ");
    set_monitor_colors({15, 0, 1}, {7, 0, 0});
}

// Real estate gets a fresh draw at each year end, while a category other than 1 to 3 keeps the
// figure it had.
float liquidity_for(float category, float current) {
    if (category == 1) return real_estate_liquidity();
    if (category == 2) return 97;
    if (category == 3) return 80;
    return current;
}

} // namespace

SlotRecord revalue_holding(SlotRecord s) {
    reseed_from_clock();
    float r = std::floor(random_unit() * 100.0f);

    // Bonds ignore the draw above. Paid 10,000 with a cash flow of 1,200 and a prime rate of 10, a
    // bond is worth 10,000 + 10,000 * (0.12 - 0.10) = 10,200.
    if (is_bond(s.name)) {
        // The bond's own yield against the prime rate. A bond with no price
        // (only a damaged saved file can hold one) is carried at its cash flow,
        // the same expression with the division taken out.
        if (s.price_paid == 0)
            s.market_value = s.net_cash_flow;
        else
            s.market_value = s.price_paid +
                             s.price_paid * (s.net_cash_flow / s.price_paid - gs.prime_rate / 100);
        return s;
    }
    // For these categories loan_term is no loan but the divisor of the gain or loss below, so a
    // high draw softens the year's movement.
    if (s.category == 2 || s.category == 3) s.loan_term = std::floor(random_unit() * 6.0f) + 1;

    // r is a whole number from 0 to 99. With risk_dwn 20 and risk_up 30, draws of 0 to 19 lose, 70
    // to 99 gain and the rest leave the value alone. The loss is tested first and wins where the
    // ranges overlap.
    if (r < s.risk_dwn) {
        // Value 10,000, risk_dep 30, term 3 and climate factor 1 lose 10,000 * 30 / 300 = 1,000.
        // The term must not be zero; year_end_accounts sees to that before the call.
        float share = s.risk_dep / (100 * s.loan_term);
        float loss = s.market_value * share;
        loss = loss * gs.climate_factor;
        s.market_value = s.market_value - loss;
    } else if (r >= 100 - s.risk_up) {
        // The climate factor works against gains as it works for losses. At factor 1, risk_ap 50,
        // value 10,000 and term 3, the gain is 1.2 * 0.5 * 10,000 / 3 = 2,000.
        float gain = 2.2f - gs.climate_factor;
        gain = gain * s.risk_ap;
        gain = gain * 0.01f;
        gain = gain * s.market_value;
        gain = gain / s.loan_term;
        s.market_value = std::trunc(s.market_value + gain);
    }
    return s;
}

SlotRecord update_loan_balance(SlotRecord s) {
    if (s.category != 1) return s;
    // Cleared first, so that a loan past its term comes back with no debt.
    s.debt_owed = 0;
    float principal = s.price_paid - s.down_payment;
    float elapsed = gs.year - s.year_bought;
    float term = s.loan_term == 0 ? 1.0f : s.loan_term;
    if (elapsed > term) return s;

    float repetitions = elapsed < 1 ? 1.0f : elapsed;
    float i = s.loan_rate;
    float growth = std::pow(1 + i, term);
    // The level yearly payment that clears the loan over its term. For 10,000 at a rate of 0.10
    // over 2 years it is about 5,761.90; the first payment holds 1,000 of interest, which leaves
    // about 5,238.10.
    float instalment = principal / ((1 - 1 / growth) / i);
    float balance = principal;
    if (i != 0 && std::isfinite(instalment)) {
        for (float n = 0; n < repetitions; n = n + 1)
            balance = balance - (instalment - balance * i);
    } else {
        // A loan without interest (only a saved file can hold one) is paid off
        // in equal parts over its term.
        balance = principal * (1 - repetitions / term);
    }
    // Truncating a tiny negative remainder gives minus zero; adding zero makes it plain zero.
    s.debt_owed = std::trunc(balance) + 0.0f;
    return s;
}

SlotRecord adjust_risk_for_climate(SlotRecord s) {
    if (is_bond(s.name)) return s;
    const std::string &c = gs.climate;
    if (c != "EXPANSION" && c != "RECESSION" && c != "DEPRESSION") return s;

    reseed_from_clock();
    // The percentage runs from 6 to 11 in an expansion, 10 to 20 in a recession and 20 to 50 in a
    // depression.
    float p;
    if (c == "EXPANSION")
        p = std::floor(random_unit() * 6.0f) + 6;
    else if (c == "RECESSION")
        p = std::floor(random_unit() * 11.0f) + 10;
    else
        p = std::floor(random_unit() * 31.0f) + 20;

    float up = 1 + p / 100;
    float down = 1 - p / 100;
    float a = s.risk_ap;
    float d = s.risk_dep;
    if (c == "EXPANSION") {
        a = a * up;
        // A low risk gets an extra lift: 15 raised by 10 % is 16.5, below 22, and ends as 29 after
        // rounding down. A depression does the same to the depreciation risk.
        if (a < 22) a = a * 1.77f;
        d = d * down;
    } else if (c == "RECESSION") {
        a = a * down;
        d = d * up;
    } else {
        a = a * down;
        d = d * up;
        if (d < 22) d = d * 1.77f;
    }
    s.risk_ap = std::floor(a);
    s.risk_dep = std::floor(d);
    return s;
}

void year_end_accounts() {
    gs.year = gs.year + 1;
    float cash_interest = gs.cash > 0 ? gs.cash * gs.money_market_rate / 100 : 0.0f;
    float total_ncf = 0;

    // Without holdings the category totals and the debt keep their previous values.
    if (gs.slot_count != 0) {
        gs.real_estate = 0;
        gs.stocks_bonds = 0;
        gs.oil_gas = 0;
        gs.debt = 0;
        gs.progress_counter = 0;
        int count = static_cast<int>(gs.slot_count);
        for (int k = 1; k <= count && k < kSlots; ++k) {
            SlotRecord s = load_slot(k);
            if (s.loan_term == 0) s.loan_term = 1;
            if (s.market_value < 0) s.market_value = 0;
            show_progress();
            s = update_loan_balance(revalue_holding(s));
            total_ncf = total_ncf + s.net_cash_flow;
            if (s.category == 1)
                gs.real_estate = gs.real_estate + s.market_value;
            else if (s.category == 2)
                gs.stocks_bonds = gs.stocks_bonds + s.market_value;
            else if (s.category == 3)
                gs.oil_gas = gs.oil_gas + s.market_value;
            s.liquidity = liquidity_for(s.category, s.liquidity);
            if (s.category == 2 || s.category == 3) s = adjust_risk_for_climate(s);
            store_slot(k, s);
            gs.debt = gs.debt + s.debt_owed;
        }
        // With holdings a negative balance is charged interest too.
        cash_interest = gs.cash * gs.money_market_rate / 100;
    }

    // The interest was worked out before this line, so it rests on the cash held before savings
    // and cash flows come in.
    gs.cash = gs.cash + gs.annual_savings;
    gs.cash = gs.cash + cash_interest;
    gs.cash = gs.cash + total_ncf;
    gs.net_worth = gs.cash + gs.real_estate + gs.stocks_bonds + (gs.oil_gas - gs.debt);
    if (gs.net_worth < 0) bankruptcy();
    gs.bought_marks_valid = 0;
}

} // namespace cap
