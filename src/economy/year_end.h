// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

void year_end_accounts(); // bankruptcy when net worth ends below zero
void revalue_holding();   // on gs.slot
void update_loan_balance(int k);
void adjust_risk_for_climate(int k);

} // namespace cap
