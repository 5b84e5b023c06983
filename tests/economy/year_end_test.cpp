// SPDX-License-Identifier: MIT
#include <cmath>
#include <vector>

#include "console/number_text.h"
#include "economy/year_end.h"
#include "economy_support.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// Checks the closing of a year's accounts, both as a whole and one step at a time. Whole-year
// tests fill the shared state gs and its holding slots, call year_end_accounts() through run(),
// and read the result back from gs, the slots and the screen. Step tests pass a single SlotRecord
// through revalue_holding, update_loan_balance or adjust_risk_for_climate and look at the record
// returned. Since the draws follow from the clock, a test that needs a certain draw first resets
// the state, then lets find_clock choose the time, and makes the call last.
class YearEnd : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        new_game_values();
    }
};

// The cash account at a year end: savings, interest (and its sign rule) and
// the net cash flows, added in that order.
struct CashCase {
    const char *what;
    float cash;
    // Negative for the self-employed case, where living expenses take the place of savings: 600000
    // - 30000 + 45600 interest = 615600.
    float annual_savings;
    // Decides whether negative cash is charged interest. With a holding, -1000 costs 76; without
    // one the same cash costs nothing.
    bool with_holding;
    float ncf;
    float expected_cash;
};

// Interest is 7.6% of the cash held before the savings are added: 105000 earns 7980, and 105000 +
// 5000 + 7980 = 117980. If savings were added first, the interest would be 8360 and the first case
// would fail.
TEST_F(YearEnd, CashIsCreditedWithSavingsInterestAndCashFlows) {
    const CashCase cases[] = {
        {"no holdings", 105000, 5000, false, 0, 117980},
        {"no holdings, negative cash earns nothing", -1000, 5000, false, 0, 4000},
        {"no holdings, zero cash", 0, 5000, false, 0, 5000},
        {"a holding: negative cash is charged 76", -1000, 5000, true, 0, 3924},
        {"a holding with its cash flow", 10000, 5000, true, 1200, 16960},
        {"self-employed: living expenses instead of savings", 600000, -30000, false, 0, 615600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        // Puts back the starting values that the previous case changed. Without it the year would
        // already be 2 and the holding of an earlier case could turn a "no holdings" case into the
        // other interest rule.
        new_game_values();
        gs.cash = c.cash;
        gs.annual_savings = c.annual_savings;
        float holding = 0;
        if (c.with_holding) {
            SlotRecord r = steady_holding(2, 2000);
            r.net_cash_flow = c.ncf;
            add_holding(r);
            // The holding keeps its value of 2000 through the year end, so net worth is cash plus
            // this amount.
            holding = 2000;
        }
        ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
        EXPECT_EQ(gs.cash, c.expected_cash);
        EXPECT_EQ(gs.net_worth, c.expected_cash + holding);
        EXPECT_EQ(gs.year, 2);
    }
}

// With no slot filled there is nothing to rebuild the totals from, so the figures set here survive
// and still count in net worth: 1000 + 200 + 30 - 4 = 1226 on top of the cash.
TEST_F(YearEnd, WithoutHoldingsTheTotalsAreLeftAsTheyAre) {
    gs.real_estate = 1000;
    gs.stocks_bonds = 200;
    gs.oil_gas = 30;
    gs.debt = 4;
    gs.bought_marks_valid = 1;
    ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.real_estate, 1000);
    EXPECT_EQ(gs.stocks_bonds, 200);
    EXPECT_EQ(gs.oil_gas, 30);
    EXPECT_EQ(gs.debt, 4);
    EXPECT_EQ(gs.net_worth, 117980 + 1226);
    EXPECT_EQ(gs.bought_marks_valid, 0);
    EXPECT_EQ(gs.progress_counter, 0);
}

// Walks four holdings of all three categories through one year end. Cash is 0 + 5000 savings - 500
// of the house's cash flow = 4500, with no interest on an opening cash of 0.
TEST_F(YearEnd, TotalsLiquidityAndDebtAreRebuiltFromTheHoldings) {
    gs.cash = 0;
    gs.real_estate = 999; // stale totals are replaced
    gs.debt = 999;
    SlotRecord house = steady_holding(1, 100000, "HOUSE");
    house.price_paid = 100000;
    // The loan is price less down payment, 80000. At 10% over 10 years the yearly payment is about
    // 13019.63, so after one year 88000 - 13019.63 leaves 74980.37, kept as 74980.
    house.down_payment = 20000;
    house.loan_rate = 0.1f;
    house.loan_term = 10;
    house.net_cash_flow = -500;
    add_holding(house);
    add_holding(steady_holding(2, 3000));
    add_holding(steady_holding(3, 700, "OIL WELL"));
    // The negative value must not lower the category's total: oil and gas stays at the well's 700
    // rather than 650.
    SlotRecord sunk = steady_holding(3, -50, "DRY HOLE");
    sunk.loan_term = 0;
    add_holding(sunk);

    ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.real_estate, 100000);
    EXPECT_EQ(gs.stocks_bonds, 3000);
    EXPECT_EQ(gs.oil_gas, 700);
    EXPECT_EQ(gs.debt, 74980);
    EXPECT_EQ(gs.cash, 4500);
    EXPECT_EQ(gs.net_worth, 4500 + 100000 + 3000 + (700 - 74980));

    const SlotRecord closed = load_slot(1);
    // Real estate draws its liquidity, so any of three figures may come up here, while the stock
    // and the well below have fixed ones.
    EXPECT_TRUE(closed.liquidity == 94 || closed.liquidity == 90 || closed.liquidity == 85)
        << closed.liquidity;
    EXPECT_EQ(closed.debt_owed, 74980);
    // Slots hold their fields as text, a number of zero or more with a leading blank. Comparing
    // the raw text checks the stored form, which load_slot would hide.
    EXPECT_EQ(gs.slots[1][kDebtOwed], " 74980");
    EXPECT_EQ(load_slot(2).liquidity, 97);
    EXPECT_EQ(load_slot(3).liquidity, 80);
    // A value below zero is carried at 0, its divisor redrawn from 1 to 6.
    EXPECT_EQ(gs.slots[4][kMarketValue], " 0");
    EXPECT_GE(load_slot(4).loan_term, 1);
    EXPECT_LE(load_slot(4).loan_term, 6);
}

// The marker's column equals the number of holdings handled, so three holdings leave it in column
// 3 with its earlier places wiped. Both monitors run because the colours of the message and those
// left behind differ.
TEST_F(YearEnd, AMarkerMovesAlongRowTwentyWithEachHolding) {
    for (int monitor = 0; monitor <= 1; ++monitor) {
        SCOPED_TRACE(monitor ? "colour" : "monochrome");
        reset_everything();
        new_game_values();
        gs.colour_monitor = static_cast<float>(monitor);
        for (int i = 0; i < 3; ++i) add_holding(steady_holding(2, 1000));
        // Columns 10 to 13 lie inside the stretch from 4 to 49 that is checked for blanks below.
        move_cursor(20, 10);
        write_text("XXXX"); // older text on the row is blanked
        ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);

        EXPECT_EQ(gs.progress_counter, 3);
        EXPECT_EQ(cell(20, 3).code, 8);
        EXPECT_EQ(text_at(20, 1, 2), "  ");
        EXPECT_EQ(text_at(20, 4, 46), std::string(46, ' '));
        EXPECT_EQ(text_at(22, 28, 24), "PROCESSING, PLEASE WAIT ");
        EXPECT_EQ(cell(22, 28).fg, monitor ? 4 : 7);
        EXPECT_EQ(cell(22, 28).bg, 0);
        EXPECT_EQ(screen.fg, monitor ? 15 : 7);
        EXPECT_EQ(screen.bg, 0);
        EXPECT_EQ(screen.border, monitor ? 1 : 0);
    }
}

// A bond must pass by both the random rise or fall and the climate's change of its risk figures.
// Its new value of 10020 follows from its yearly cash flow instead.
TEST_F(YearEnd, ABondFollowsThePrimeRateAndKeepsItsFigures) {
    gs.climate = "EXPANSION"; // would reshape a stock's figures
    gs.climate_factor = 1;
    SlotRecord bond = steady_holding(2, 10000, "BONDS AA");
    bond.net_cash_flow = 900;
    // A stock with 50 and 50 would move on every draw, falling below 50 and rising from 50 on, so
    // a bond treated as a stock could not pass unnoticed.
    bond.risk_up = 50;
    bond.risk_ap = 10;
    bond.risk_dwn = 50;
    bond.risk_dep = 10;
    bond.loan_term = 4;
    add_holding(bond);
    ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.slots[1][kMarketValue], " 10020");
    EXPECT_EQ(gs.slots[1][kLoanTerm], " 4");
    EXPECT_EQ(gs.slots[1][kRiskAp], " 10");
    EXPECT_EQ(gs.slots[1][kRiskDep], " 10");
    EXPECT_EQ(gs.stocks_bonds, 10020);
}

TEST_F(YearEnd, ABondWithoutAPriceIsCarriedAtItsCashFlow) {
    // Only a damaged saved file holds one; the value must stay a number.
    SlotRecord h = steady_holding(2, 10000, "BONDS BB");
    h.price_paid = 0;
    h.net_cash_flow = 900;
    h = revalue_holding(h);
    EXPECT_EQ(h.market_value, 900);
}

// One revaluation with the draw r and the divisor chosen by the clock.
struct RevalueCase {
    const char *what;
    // 1 is real estate, 2 stocks and bonds, 3 oil and gas.
    float category;
    float risk_up, risk_dwn;
    int r;       // the percentage drawn
    int divisor; // stocks and oil and gas: the divisor drawn; -1 real estate
    float expected;
};

// A draw below risk_dwn is a fall, one of at least 100 - risk_up is a rise, and anything between
// leaves the value alone. With risk_up 30 the rise starts at 70. In these cases a fall takes 15%
// times 1.05 over the divisor, 787.5 of 10000 for a divisor of 2; a rise adds 20% times 1.15 over
// it, 1150 for 2. Rises lose their fraction, falls keep it.
TEST_F(YearEnd, AHoldingFallsRisesOrStaysByTheDrawAndTheClimate) {
    const RevalueCase cases[] = {
        {"a fall", 2, 30, 15, 14, 2, 9212.5f},
        {"r equal to risk_dwn is no fall", 2, 30, 15, 15, 2, 10000},
        {"a rise, truncated", 2, 30, 15, 70, 2, 11150},
        {"just below the rise", 2, 30, 15, 69, 2, 10000},
        {"a rise over three", 3, 30, 15, 99, 3, 10766}, // 10766.66 truncated
        {"overlap: the fall is tested first", 2, 60, 60, 50, 2, 9212.5f},
        {"real estate moves by its term", 1, 30, 15, 3, -1, 9921.25f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        new_game_values();
        SlotRecord h = steady_holding(c.category, 10000);
        h.risk_up = c.risk_up;
        h.risk_dwn = c.risk_dwn;
        h.risk_ap = 20;
        h.risk_dep = 15;
        // Real estate divides by this term, so its fall is a tenth of the stock's: 1575 / 20 =
        // 78.75, giving 9921.25.
        h.loan_term = 20;
        // Looks for a time whose first two draws are the percentage and the divisor wanted, the
        // divisor being floor(u × 6) + 1, from 1 to 6. Real estate draws no divisor, so -1 accepts
        // any second number.
        find_clock(2, [&](const std::vector<float> &u) {
            return percent(u[0]) == c.r &&
                   (c.divisor < 0 || static_cast<int>(std::floor(u[1] * 6)) + 1 == c.divisor);
        });
        h = revalue_holding(h);
        EXPECT_EQ(h.market_value, c.expected);
        // For stocks and oil and gas the drawn divisor is stored in loan_term, replacing the 20.
        // Real estate must keep its term, since the loan is computed from it.
        EXPECT_EQ(h.loan_term, c.divisor < 0 ? 20 : c.divisor);
    }
}

// The balance is worked out from the years passed, year - 1, and cut to whole dollars: year 3
// gives 74980.37 × 1.1 - 13019.63 = 69458.77, kept as 69458. Past the term, from year 12 on,
// nothing is owed.
TEST_F(YearEnd, ALoanFollowsItsAnnuitySchedule) {
    const struct {
        float year;
        float debt;
    } schedule[] = {{2, 74980}, {3, 69458}, {4, 63385}, {12, 0}, {20, 0}};
    SlotRecord h;
    for (const auto &s : schedule) {
        SCOPED_TRACE(s.year);
        gs.year = s.year;
        h = steady_holding(1, 100000, "CONDO");
        h.price_paid = 100000;
        h.down_payment = 20000;
        h.loan_rate = 0.1f;
        h.loan_term = 10;
        // A leftover balance that must play no part: each year is computed afresh from price, down
        // payment, rate and term.
        h.debt_owed = 123;
        h = update_loan_balance(h);
        EXPECT_EQ(h.debt_owed, s.debt);
    }
    // In the last year of the term the balance is all but paid.
    gs.year = 11;
    // h still holds the loan of the loop's last pass, where year 20 set the debt to 0. That a year
    // 11 balance can follow it relies on the old debt not being read.
    h = update_loan_balance(h);
    // After ten payments the exact balance is 0, but float arithmetic may leave a trace of either
    // sign, hence a bound and not an equality.
    EXPECT_LT(std::fabs(h.debt_owed), 1);
}

// The 55 is no real debt but a mark: the record must come back untouched although it has a rate
// and a price that would make a loan.
TEST_F(YearEnd, OnlyRealEstateCarriesALoan) {
    gs.year = 2;
    SlotRecord h = steady_holding(2, 10000);
    h.down_payment = 0;
    h.loan_rate = 0.1f;
    h.debt_owed = 55;
    h = update_loan_balance(h);
    EXPECT_EQ(h.debt_owed, 55);
}

// At a rate of 0 the annuity formula would divide by zero, so the loan of 80000 shrinks evenly: in
// year 4 three of ten parts are paid, leaving 56000. A term of 0 counts as 1, and year 1 counts as
// one year passed, giving 72000 as in year 2.
TEST_F(YearEnd, ALoanWithoutInterestIsPaidOffInEqualParts) {
    const struct {
        float year, term, debt;
    } cases[] = {{2, 10, 72000}, {4, 10, 56000}, {11, 10, 0},
                 {12, 10, 0},    {2, 0, 0},      {1, 10, 72000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "year " << c.year << " term " << c.term);
        gs.year = c.year;
        SlotRecord h = steady_holding(1, 100000, "CONDO");
        h.down_payment = 20000;
        h.loan_rate = 0;
        h.loan_term = c.term;
        h = update_loan_balance(h);
        EXPECT_TRUE(std::isfinite(h.debt_owed));
        EXPECT_EQ(h.debt_owed, c.debt);
    }
}

// One year at 10% makes 88000 due and the single payment is the same 88000, so about nothing
// remains. Used as it stands, a term of 0 would make the payment infinite.
TEST_F(YearEnd, ALoanTermOfZeroCountsAsOneYear) {
    gs.year = 2;
    SlotRecord h = steady_holding(1, 100000, "CONDO");
    h.down_payment = 20000;
    h.loan_rate = 0.1f;
    h.loan_term = 0;
    h = update_loan_balance(h);
    EXPECT_TRUE(std::isfinite(h.debt_owed));
    EXPECT_LT(std::fabs(h.debt_owed), 1);
}

// Carries both special cases through the whole year end, where one NaN or infinity would spread
// into debt and net worth. The house is paid off after its one year, and the flat owes three of
// four parts of 40000.
TEST_F(YearEnd, AZeroRateLoanLeavesTheAccountsFinite) {
    gs.cash = 0;
    SlotRecord house = steady_holding(1, 100000, "HOUSE");
    house.down_payment = 20000;
    house.loan_term = 0;
    add_holding(house);
    SlotRecord flat = steady_holding(1, 50000, "FLAT");
    flat.down_payment = 10000;
    flat.loan_term = 4;
    add_holding(flat);
    ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.debt, 0 + 30000);
    EXPECT_EQ(gs.net_worth, 5000 + 150000 - 30000);
    // The corrected term is written back to the slot, not just used for the sum.
    EXPECT_EQ(gs.slots[1][kLoanTerm], " 1");
}

// The climate reshapes the figures of stocks and oil and gas.
struct ClimateCase {
    const char *climate;
    // The percentage drawn; -1 marks a climate that changes nothing and needs no draw.
    int p;
    float a, d;
    float new_a, new_d;
};

// An expansion raises risk_ap by p percent and lowers risk_dep by p percent; a recession or
// depression does the reverse. The figure that grew is multiplied by 1.77 when it stays too small,
// in an expansion or a depression but not in a recession. Results are floored: 10 × 1.08 = 10.8,
// times 1.77 is 19.1, stored as 19.
TEST_F(YearEnd, TheClimateReshapesTheSizesOfRisesAndFalls) {
    const ClimateCase cases[] = {
        {"EXPANSION", 8, 10, 10, 19, 9},   // 10.8 is below 22: times 1.77
        {"EXPANSION", 10, 20, 10, 22, 9},  // exactly 22 stays
        {"EXPANSION", 11, 30, 40, 33, 35}, // 33.3 needs no boost
        {"RECESSION", 15, 10, 10, 8, 11},  // 8.5 and 11.5 floored
        {"DEPRESSION", 30, 10, 10, 7, 23}, // 13 times 1.77
        {"DEPRESSION", 20, 10, 20, 8, 24}, // 24 needs no boost
        {"EQUILIBRIUM", -1, 10, 10, 10, 10}, {"RECOVERY", -1, 10, 10, 10, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.climate << " p " << c.p);
        reset_everything();
        gs.climate = c.climate;
        SlotRecord h = steady_holding(2, 1000);
        h.risk_ap = c.a;
        h.risk_dep = c.d;
        std::string climate = c.climate;
        int p = c.p;
        if (p >= 0)
            find_clock(1, [&](const std::vector<float> &u) {
                // Each climate has its own range for p: 6 to 11 in an expansion, 10 to 20 in a
                // recession, 20 to 50 in a depression.
                if (climate == "EXPANSION") return std::floor(u[0] * 6) + 6 == p;
                if (climate == "RECESSION") return std::floor(u[0] * 11) + 10 == p;
                return std::floor(u[0] * 31) + 20 == p;
            });
        h = adjust_risk_for_climate(h);
        EXPECT_EQ(h.risk_ap, c.new_a);
        EXPECT_EQ(h.risk_dep, c.new_d);
    }
}

TEST_F(YearEnd, BondsKeepTheirFiguresInEveryClimate) {
    for (const char *name : {"BONDS AA", "BONDS BB"}) {
        // Even the smallest depression change, 20%, would take risk_ap from 10 to 8, so unchanged
        // figures prove the bond was passed over whatever is drawn.
        gs.climate = "DEPRESSION";
        SlotRecord h = steady_holding(2, 1000, name);
        h.risk_ap = 10;
        h.risk_dep = 10;
        h = adjust_risk_for_climate(h);
        EXPECT_EQ(h.risk_dep, 10);
        EXPECT_EQ(h.risk_ap, 10);
    }
}

// Each holding draws in a fixed pattern: the revaluation reseeds and draws r
// (and the divisor of a stock or oil and gas holding), real estate reseeds
// again for its liquidity, and a stock or oil and gas holding reseeds once
// more for its climate change after it has been stored.
TEST_F(YearEnd, EachHoldingReseedsAndDrawsInItsOrder) {
    // In a recession the stock gives 2 draws and then 1 for the climate, the well the same, and
    // the bond a single 1, having neither divisor nor climate change. In equilibrium the climate
    // reseeds vanish and 2, 2, 1 remain.
    const struct {
        const char *climate;
        std::vector<int> after_the_house; // draws after each reseed that follows
    } cases[] = {
        {"RECESSION", {2, 1, 2, 1, 1}},
        {"EQUILIBRIUM", {2, 2, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.climate);
        reset_everything();
        new_game_values();
        gs.climate = c.climate;
        // Moves the clock on as it is read, so that successive reseeds do not start from the same
        // time.
        clock_step = 0.37;
        SlotRecord house = steady_holding(1, 50000, "HOUSE");
        house.down_payment = 10000;
        house.loan_rate = 0.1f;
        house.loan_term = 10;
        add_holding(house);
        add_holding(steady_holding(2, 1000));
        add_holding(steady_holding(3, 1000, "OIL WELL"));
        add_holding(steady_holding(2, 1000, "BONDS AA"));

        DrawTrace trace;
        ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
        std::vector<int> draws = trace.draws_after_each_reseed();
        // An assertion that stops the test, since the lines below index the first two entries and
        // skip past them.
        ASSERT_EQ(draws.size(), 2 + c.after_the_house.size());
        EXPECT_EQ(draws[0], 1); // the house's r: real estate draws no divisor
        EXPECT_GE(draws[1], 1); // its liquidity, drawn until it is not 0
        EXPECT_EQ(std::vector<int>(draws.begin() + 2, draws.end()), c.after_the_house);
    }
}

TEST_F(YearEnd, WithoutHoldingsNothingIsDrawn) {
    DrawTrace trace;
    ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
    EXPECT_TRUE(trace.draws_after_each_reseed().empty());
}

// Savings of 5000 bring cash to exactly 0, and without holdings the negative opening cash costs
// nothing. Bankruptcy needs less than 0, so the year end finishes and clears the bought marks.
TEST_F(YearEnd, NetWorthOfZeroGoesOn) {
    gs.cash = -5000;
    gs.bought_marks_valid = 1;
    ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.net_worth, 0);
    EXPECT_EQ(gs.bought_marks_valid, 0);
}

// One dollar less than the case before. The run ends with ScriptEnded because the bankruptcy
// screen waits for a key and none was supplied.
TEST_F(YearEnd, NetWorthBelowZeroEndsInBankruptcyAtOnce) {
    gs.cash = -5001;
    gs.bought_marks_valid = 1;
    auto result = run([] { year_end_accounts(); });
    EXPECT_EQ(result.outcome, Outcome::ScriptEnded) << screen_dump();
    EXPECT_EQ(gs.net_worth, -1);
    // The year has already moved on when net worth is tested, but the bought marks checked at the
    // end are still set: bankruptcy cuts in between these two steps.
    EXPECT_EQ(gs.year, 2);
    EXPECT_EQ(text_at(10, 35, 10), "BANKRUPTCY");
    EXPECT_EQ(text_at(21, 28, 25), "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(text_at(22, 28, 25), std::string(25, ' '));
    EXPECT_EQ(gs.bought_marks_valid, 1);
}

} // namespace
} // namespace cap::test
