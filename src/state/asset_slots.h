// SPDX-License-Identifier: MIT
// Moving one asset slot between the table's texts and the working slot record.
#pragma once
#include "state/game_state.h"

namespace cap {

// Field numbers of a slot.
enum SlotField {
    kLiquidity = 0,
    kName = 1,
    kYearBought = 2,
    kMarketValue = 3,
    kNetCashFlow = 4,
    kCategory = 5,
    kPricePaid = 6,
    kDebtOwed = 7,
    kRiskUp = 8,
    kRiskAp = 9,
    kRiskDwn = 10,
    kRiskDep = 11,
    kLoanTerm = 12,
    kLoanRate = 13,
    kSpareText = 14,
    kDownPayment = 15,
    kReservedText = 16,
};

// k 0-62: slot k's texts as a working slot record (a slot outside the table
// reads as an empty one).
SlotRecord load_slot(int k);
// k 1-62: writes fields 0-15 of slot k from the record; field 16 is left as it
// was. Slot 0 and slots outside the table are never written.
void store_slot(int k, const SlotRecord &record);

} // namespace cap
