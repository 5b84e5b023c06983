// SPDX-License-Identifier: MIT
// The asset slot table holds texts; the working slot record holds numbers.
// Every store writes the list form, so a stored number keeps 7 digits.
#include "state/asset_slots.h"

#include "console/number_text.h"
#include "state/game_state.h"

namespace cap {

namespace {

// The numeric fields of the working record, by field number (name and the
// two spare texts are handled apart).
struct NumericField {
    int field;
    float SlotRecord::*member;
};

constexpr NumericField kNumericFields[] = {
    {kLiquidity, &SlotRecord::liquidity},      {kYearBought, &SlotRecord::year_bought},
    {kMarketValue, &SlotRecord::market_value}, {kNetCashFlow, &SlotRecord::net_cash_flow},
    {kCategory, &SlotRecord::category},        {kPricePaid, &SlotRecord::price_paid},
    {kDebtOwed, &SlotRecord::debt_owed},       {kRiskUp, &SlotRecord::risk_up},
    {kRiskAp, &SlotRecord::risk_ap},           {kRiskDwn, &SlotRecord::risk_dwn},
    {kRiskDep, &SlotRecord::risk_dep},         {kLoanTerm, &SlotRecord::loan_term},
    {kLoanRate, &SlotRecord::loan_rate},       {kSpareText, &SlotRecord::spare},
    {kDownPayment, &SlotRecord::down_payment},
};

} // namespace

SlotRecord load_slot(int k) {
    SlotRecord record;
    if (k < 0 || k >= kSlots) return record;
    const auto &texts = gs.slots[k];
    for (const auto &f : kNumericFields)
        record.*f.member = static_cast<float>(text_to_number(texts[f.field]));
    record.name = texts[kName];
    return record;
}

void store_slot(int k, const SlotRecord &record) {
    if (k < 1 || k >= kSlots) return;
    auto &texts = gs.slots[k];
    for (const auto &f : kNumericFields) texts[f.field] = number_to_text(record.*f.member);
    texts[kSpareText].clear();
    texts[kName] = record.name;
}

} // namespace cap
