// SPDX-License-Identifier: MIT
// Closing the books of a year.
#pragma once
#include "state/game_state.h"

namespace cap {

// The year end: raises gs.year; revalues every holding in slots 1 to
// slot_count (year_bought, category and risks read, market value, loan
// balance, liquidity and climate-adjusted risks written back to the slot
// table); rebuilds the real estate, stocks and bonds, oil and gas and debt
// totals; credits savings, money-market interest and the cash flows to cash;
// sets net worth and clears bought_marks_valid. Shows the progress marker on
// row 20 and "PROCESSING, PLEASE WAIT" on row 22. Bankruptcy when net worth
// ends below zero.
void year_end_accounts();

// The holding with its new market value, from its risks, the climate factor
// and the prime rate (bonds from their yield); stocks and oil and gas draw a
// new loan_term (1 to 6) first. Draws from the random generator.
SlotRecord revalue_holding(SlotRecord holding);

// A real-estate holding with its debt_owed set to the loan balance after
// gs.year - year_bought instalments; other categories come back unchanged.
SlotRecord update_loan_balance(SlotRecord holding);

// In an expansion, recession or depression, the holding with its appreciation
// and depreciation risks moved by a drawn percentage; bonds and the other
// climates come back unchanged.
SlotRecord adjust_risk_for_climate(SlotRecord holding);

} // namespace cap
