// Not built yet: replaced by the real implementation.
#include "economy/year_end.h"
#include "game/flow.h"

namespace cap {
void year_end_accounts() {}
void revalue_holding() {}
void update_loan_balance(int) {}
void adjust_risk_for_climate(int) {}
} // namespace cap
