// SPDX-License-Identifier: MIT
// Closing the books of a year.
#pragma once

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

// One holding's new market value in gs.slot, from its risks, the climate
// factor and the prime rate (bonds from their yield); stocks and oil and gas
// draw a new loan_term (1 to 6) first. Draws from the random generator.
void revalue_holding();

// A real-estate holding's loan balance after gs.year - year_bought instalments,
// into gs.slot.debt_owed and slot k's debt field; other categories untouched.
void update_loan_balance(int k);

// In an expansion, recession or depression, moves gs.slot's appreciation and
// depreciation risks by a drawn percentage and writes them into slot k; bonds
// and the other climates are left as they are.
void adjust_risk_for_climate(int k);

} // namespace cap
