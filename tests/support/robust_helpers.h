// SPDX-License-Identifier: MIT
// Invariants of the game state, checked by the soak test and the fuzz targets.
#pragma once
#include <cmath>
#include <string>

#include "console/number_text.h"
#include "state/asset_slots.h"
#include "state/game_state.h"

namespace cap::test {

// The name of the first game variable that is not a finite number, "" when all
// are; with `texts`, also the first number text of a holding that is not the
// list form of a finite number.
inline std::string first_non_finite(bool texts = true) {
    std::string found;
    auto check = [&found](const char *name, float v) {
        if (found.empty() && !std::isfinite(v)) found = name;
    };
    auto check_offer = [&check](const OfferRecord &o) {
        check("offer.category", o.category);
        check("offer.row", o.row);
        check("offer.market_value", o.market_value);
        check("offer.price", o.price);
        check("offer.down_payment", o.down_payment);
        check("offer.loan", o.loan);
        check("offer.net_cash_flow", o.net_cash_flow);
        check("offer.rate_percent", o.rate_percent);
        check("offer.term_years", o.term_years);
        check("offer.risk_up", o.risk_up);
        check("offer.risk_ap", o.risk_ap);
        check("offer.risk_dwn", o.risk_dwn);
        check("offer.risk_dep", o.risk_dep);
        check("offer.year", o.year);
    };
#define CAP_CHECK_FIELD(f) check(#f, gs.f)
    CAP_CHECK_FIELD(year);
    CAP_CHECK_FIELD(climate_phase);
    CAP_CHECK_FIELD(slot_count);
    CAP_CHECK_FIELD(forecast_certainty);
    CAP_CHECK_FIELD(money_market_rate);
    CAP_CHECK_FIELD(climate_factor);
    CAP_CHECK_FIELD(prime_rate);
    CAP_CHECK_FIELD(cash);
    CAP_CHECK_FIELD(annual_savings);
    CAP_CHECK_FIELD(net_worth);
    CAP_CHECK_FIELD(real_estate);
    CAP_CHECK_FIELD(stocks_bonds);
    CAP_CHECK_FIELD(oil_gas);
    CAP_CHECK_FIELD(debt);
    CAP_CHECK_FIELD(sheet_label_row);
    CAP_CHECK_FIELD(sheet_value_row);
    CAP_CHECK_FIELD(colour_monitor);
    CAP_CHECK_FIELD(half_million_done);
    CAP_CHECK_FIELD(million_done);
    CAP_CHECK_FIELD(chart_scale);
    CAP_CHECK_FIELD(offers_made);
    CAP_CHECK_FIELD(bought_marks_valid);
    CAP_CHECK_FIELD(last_event_row);
    CAP_CHECK_FIELD(progress_counter);
    CAP_CHECK_FIELD(reserved1);
    CAP_CHECK_FIELD(reserved2);
#undef CAP_CHECK_FIELD
    for (float v : gs.net_worth_history) check("net_worth_history", v);
    for (float v : gs.bought) check("bought", v);
    for (const auto &o : gs.offer_records) check_offer(o);
    if (!found.empty() || !texts) return found;

    // The numeric texts of the holdings are list forms of finite numbers.
    const int count = std::isfinite(gs.slot_count) ? static_cast<int>(gs.slot_count) : 0;
    for (int k = 1; k <= count && k < kSlots; ++k) {
        for (int f = 0; f < kSlotFields; ++f) {
            if (f == kName || f == kSpareText || f == kReservedText) continue;
            const std::string &t = gs.slots[k][f];
            bool plain = t.find_first_not_of(" -+.0123456789E") == std::string::npos;
            if (!plain || !std::isfinite(static_cast<float>(text_to_number(t))))
                return "slot " + std::to_string(k) + " field " + std::to_string(f) + " '" + t + "'";
        }
    }
    return {};
}

// slot_count is a whole number from 0 to 62.
inline bool slot_count_in_range() {
    return gs.slot_count >= 0 && gs.slot_count <= kSlots - 1 &&
           std::floor(gs.slot_count) == gs.slot_count;
}

// net_worth less the balance sheet it should equal.
inline double net_worth_gap() {
    return static_cast<double>(gs.net_worth) -
           (static_cast<double>(gs.cash) + gs.real_estate + gs.stocks_bonds + gs.oil_gas - gs.debt);
}

// What the gap may be: one dollar for each truncated account, and the
// rounding of single-precision sums of these sizes.
inline double net_worth_tolerance() {
    double size = std::fabs(gs.cash) + std::fabs(gs.real_estate) + std::fabs(gs.stocks_bonds) +
                  std::fabs(gs.oil_gas) + std::fabs(gs.debt) + std::fabs(gs.net_worth);
    return 6.0 + size * 4.0e-7;
}

} // namespace cap::test
