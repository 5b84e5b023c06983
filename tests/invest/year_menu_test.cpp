// SPDX-License-Identifier: MIT
#include <string>

#include "console/number_text.h"
#include "console/random.h"
#include "console/screen.h"
#include "game/startup.h"
#include "invest/year_menu.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/case_names.h"
#include "support/harness.h"
#include "support/invest_helpers.h"

namespace cap {
namespace {

using namespace cap::test;

class YearMenu : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        start_state();
    }
    // A new game's accounts and header.
    void start_state() {
        // Kept apart from SetUp so that a test that resets everything between its cases can come
        // back to the same start.
        set_new_game_values();
        gs.colour_monitor = 1;
    }
    // The three offers of the menu, chosen by the test.
    void place_three(const OfferValues &a, const OfferValues &b, const OfferValues &c) {
        place_offer(1, a);
        place_offer(2, b);
        place_offer(3, c);
    }
    // Queues the answers under test and then choice 4, which makes the menu return. An outcome of
    // Returned therefore shows that the menu got through the answers and still accepted the
    // advance.
    Outcome answer_then_advance(std::initializer_list<std::string> keys) {
        press(keys);
        press({"4", kEnter});
        return run(run_year_menu).outcome;
    }
    // Text only: a change of colour in these rows does not show up in the string.
    std::string offer_area() {
        std::string s;
        for (int row = 5; row <= 15; ++row) s += row_text(row) + "\n";
        return s;
    }
};

TEST_F(YearMenu, ChoicesOfYearOne) {
    ASSERT_EQ(answer_then_advance({}), Outcome::Returned) << screen_dump();
    // The trimmed row shows that nothing stands to the left of the choice; the next check covers
    // the blank after the number, which trimming removes.
    EXPECT_EQ(row_trimmed(17), "         4. ADVANCE TO YEAR  2");
    EXPECT_EQ(text_at(17, 10, 22), "4. ADVANCE TO YEAR  2 ");
    EXPECT_EQ(text_at(19, 10, 31), "5. REVIEW EXISTING INVESTMENTS ");
    EXPECT_EQ(text_at(21, 10, 30), "6. EXIT AND SAVE CURRENT GAME ");
    EXPECT_EQ(text_at(23, 30, 18), "ENTER SELECTION ? ");
    EXPECT_EQ(text_at(1, 4, 4), "CASH");
    EXPECT_EQ(text_at(2, 2, 8), " 105000 ");
    EXPECT_EQ(gs.offers_made, 0);
    EXPECT_EQ(gs.sheet_label_row, 3);
    EXPECT_EQ(gs.sheet_value_row, 4);
    EXPECT_EQ(bells, 0);
}

TEST_F(YearMenu, YearTwentyAdvancesToTheFinalSummary) {
    // Year 20 is the last one, so choice 4 leads to the summary instead of naming a year 21.
    gs.year = 20;
    ASSERT_EQ(answer_then_advance({}), Outcome::Returned) << screen_dump();
    EXPECT_EQ(text_at(17, 10, 28), "4. ADVANCE TO FINAL SUMMARY ");
}

TEST_F(YearMenu, EmptyAndZeroAnswersBeep) {
    place_three(kCondo, kZebStock, kOilWell);
    // "7" is refused by the field itself; "0" is then typed.
    ASSERT_EQ(answer_then_advance({kEnter, "7", "0", kEnter}), Outcome::Returned);
    // One beep each for the empty answer, the "7" and the "0".
    EXPECT_EQ(bells, 3);
    EXPECT_EQ(gs.slot_count, 0);
    EXPECT_EQ(gs.cash, 105000);
}

TEST_F(YearMenu, BoughtPositionsAndEmptyAnswersBeepWhenAllAreBought) {
    place_three(kCondo, kZebStock, kOilWell);
    ASSERT_EQ(answer_then_advance(
                  {"1", kEnter, "2", kEnter, "3", kEnter, "2", kEnter, kEnter, "7", "0", kEnter}),
              Outcome::Returned);
    // The three purchases are silent. The beeps come from the second "2", the empty answer, the
    // "7" and the "0", so an empty answer is still refused when nothing is left to buy.
    EXPECT_EQ(bells, 4);
    EXPECT_EQ(gs.slot_count, 3);
    EXPECT_EQ(gs.slots[1][kName], "CONDO");
    EXPECT_EQ(gs.slots[2][kName], "ZEB STOCK");
    EXPECT_EQ(gs.slots[3][kName], "OIL");
}

TEST_F(YearMenu, LastYearsMarksAreClearedByTheFirstDrawing) {
    place_three(kCondo, kZebStock, kOilWell);
    // Element 0 is a filler, since offers count from 1. All three offers look bought, so "1" would
    // be refused with a beep if the marks were still believed.
    gs.bought = {0, 1, 1, 1};
    gs.bought_marks_valid = 0; // as the year end leaves it
    ASSERT_EQ(answer_then_advance({"1", kEnter}), Outcome::Returned);
    EXPECT_EQ(bells, 0);
    EXPECT_EQ(gs.slot_count, 1);
    EXPECT_EQ(gs.bought_marks_valid, 1);
    EXPECT_EQ(gs.bought[2], 0);
    EXPECT_EQ(cell(9, 10).bg, 1);
}

// One purchase: the offer, the cash before it and the six account figures expected after it.
struct Purchase {
    const char *what;
    OfferValues offer;
    float cash_before;
    float cash, debt, real_estate, stocks_bonds, oil_gas, net_worth;
};
// GoogleTest prints a parameter through this function, so a failure names the case instead of
// dumping the bytes of the struct.
void PrintTo(const Purchase &c, std::ostream *os) {
    *os << c.what;
}

class YearMenuPurchase : public YearMenu, public testing::WithParamInterface<Purchase> {};

TEST_P(YearMenuPurchase, AccountsAndTheNewSlot) {
    const Purchase &p = GetParam();
    gs.cash = p.cash_before;
    gs.net_worth = p.cash_before;
    // The offer under test stands at position 2 but must land in slot 1, so a mix-up of the two
    // numbers would show.
    place_three(kZebStock, p.offer, kOilWell);
    // A purchase has to leave this field of the slot as it was; the check near the end looks for
    // the same text.
    gs.slots[1][kReservedText] = "KEPT";
    ASSERT_EQ(answer_then_advance({"2", kEnter}), Outcome::Returned) << screen_dump();

    EXPECT_EQ(gs.cash, p.cash);
    EXPECT_EQ(gs.debt, p.debt);
    EXPECT_EQ(gs.real_estate, p.real_estate);
    EXPECT_EQ(gs.stocks_bonds, p.stocks_bonds);
    EXPECT_EQ(gs.oil_gas, p.oil_gas);
    EXPECT_EQ(gs.net_worth, p.net_worth);
    EXPECT_EQ(text_at(2, 2, number_to_text(p.cash).size()), number_to_text(p.cash));
    EXPECT_EQ(bells, 0);

    ASSERT_EQ(gs.slot_count, 1);
    const auto &slot = gs.slots[1];
    const OfferValues &o = p.offer;
    EXPECT_EQ(slot[kLiquidity], " 93");
    EXPECT_EQ(slot[kName], o.name);
    EXPECT_EQ(slot[kYearBought], " 1");
    EXPECT_EQ(slot[kMarketValue], number_to_text(o.market_value));
    EXPECT_EQ(slot[kNetCashFlow], number_to_text(o.net_cash_flow));
    EXPECT_EQ(slot[kCategory], number_to_text(static_cast<float>(o.category)));
    EXPECT_EQ(slot[kPricePaid], number_to_text(o.price));
    // What was not paid down is owed: 45000 less 2250 gives 42750 for the condo, and 0 for an
    // offer paid in full.
    EXPECT_EQ(slot[kDebtOwed], number_to_text(o.price - o.down_payment));
    EXPECT_EQ(slot[kRiskUp], " 23");
    EXPECT_EQ(slot[kRiskAp], " 45");
    EXPECT_EQ(slot[kRiskDwn], " 12");
    EXPECT_EQ(slot[kRiskDep], " 67");
    EXPECT_EQ(slot[kLoanTerm], number_to_text(o.term_years));
    EXPECT_EQ(slot[kLoanRate], o.category == 1 ? " .108" : " 0");
    EXPECT_EQ(slot[kSpareText], "");
    EXPECT_EQ(slot[kDownPayment], number_to_text(o.down_payment));
    EXPECT_EQ(slot[kReservedText], "KEPT");
    EXPECT_EQ(gs.slots[2][kName], "");
}

// Changes price and down payment but leaves the market value at 45000, so price and value can
// differ.
OfferValues condo_at(float price, float down_payment) {
    OfferValues v = kCondo;
    v.price = price;
    v.down_payment = down_payment;
    return v;
}

// In the case below market value, cash becomes 105000 - 2150 = 102850 and debt 43000 - 2150 =
// 40850. With 45000 of real estate, the net worth is 102850 + 45000 - 40850 = 107000, a gain of
// 2000. The last case spends all the cash and is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, YearMenuPurchase,
    testing::Values(Purchase{"at market value", kCondo, 105000, 102750, 42750, 45000, 0, 0, 105000},
                    Purchase{"below market value", condo_at(43000, 2150), 105000, 102850, 40850,
                             45000, 0, 0, 107000},
                    Purchase{"stock", kZebStock, 105000, 92655, 0, 0, 12345, 0, 105000},
                    Purchase{"oil", kOilWell, 105000, 85000, 0, 0, 0, 20000, 105000},
                    Purchase{"cash left at exactly 0", condo_at(200000, 10000), 10000, 0, 190000,
                             45000, 0, 0, -145000}),
    [](const auto &info) { return case_name(info.param.what); });

TEST_F(YearMenu, PurchaseShortOfCashChangesNothing) {
    gs.cash = 10000;
    gs.net_worth = 10000;
    // The down payment of 12000 is 2000 more than the cash, so the purchase has to be refused
    // before any account is touched.
    place_three(condo_at(240000, 12000), kZebStock, kOilWell);
    ASSERT_EQ(answer_then_advance({"1", kEnter, "1", kEnter}), Outcome::Returned);
    EXPECT_EQ(bells, 0);         // still unbought, so "1" may be chosen again
    EXPECT_FALSE(tones.empty()); // the warning's tunes
    EXPECT_EQ(gs.slot_count, 0);
    EXPECT_EQ(gs.slots[1][kName], "");
    EXPECT_EQ(gs.cash, 10000);
    EXPECT_EQ(gs.debt, 0);
    EXPECT_EQ(gs.real_estate, 0);
    EXPECT_EQ(gs.bought[1], 0);
    EXPECT_EQ(cell(5, 10).bg, 1);
    EXPECT_EQ(text_at(2, 2, 7), " 10000 ");
}

TEST_F(YearMenu, AFullTableRefusesPurchases) {
    // 62 holdings fill the table. The oil well costs 20000 of the 105000 in cash, so it is the
    // full table and not the money that causes the refusal.
    gs.slot_count = 62;
    place_three(kCondo, kZebStock, kOilWell);
    ASSERT_EQ(answer_then_advance({"3", kEnter}), Outcome::Returned);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(gs.slot_count, 62);
    EXPECT_EQ(gs.cash, 105000);
    EXPECT_EQ(gs.bought[3], 0);
    EXPECT_EQ(cell(13, 10).bg, 1);
}

TEST_F(YearMenu, BoughtLabelAndOffersSurviveTheReview) {
    struct Case {
        int colour_monitor, bought_fg, bought_bg, normal_fg, normal_bg;
    } cases[] = {{1, 15, 4, 15, 1}, {0, 0, 7, 7, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour_monitor);
        // Both monitors run inside one test, so the slot, the beep and the marks of the first case
        // must be gone before the second.
        reset_everything();
        start_state();
        gs.colour_monitor = static_cast<float>(c.colour_monitor);
        gs.cash = 300000; // covers any offer, stays below the first milestone
        gs.net_worth = 300000;
        clock_step = 0.37;
        // Offers made fresh; offer 2 bought, then the review ("N": nothing sold).
        press({"2", kEnter});
        press({"5", kEnter, "N", kEnter});
        // Offer 2 is chosen again after the review. Its beep shows that the mark itself survived
        // and not just the colour of the label.
        press({"2", kEnter});
        press({"4", kEnter});
        ASSERT_EQ(run(run_year_menu).outcome, Outcome::Returned) << screen_dump();
        EXPECT_EQ(gs.slot_count, 1);
        EXPECT_EQ(gs.slots[1][kName], gs.offer_records[2].name);
        EXPECT_EQ(bells, 1); // the second "2"
        // Columns 9 to 11 hold the offer's number. Row 9 belongs to the bought offer 2, and row 5
        // to offer 1, which must stay in the normal colours.
        for (int col = 9; col <= 11; ++col) {
            EXPECT_EQ(cell(9, col).fg, c.bought_fg);
            EXPECT_EQ(cell(9, col).bg, c.bought_bg);
            EXPECT_EQ(cell(5, col).fg, c.normal_fg);
            EXPECT_EQ(cell(5, col).bg, c.normal_bg);
        }
        EXPECT_EQ(gs.bought[2], 1);
        EXPECT_EQ(gs.offers_made, 0);
    }
}

TEST_F(YearMenu, TheSameOffersAfterTheReview) {
    clock_step = 0.37;
    // Fresh offers depend on the clock and the generator. Both are saved before the first run and
    // put back before the second, so a difference between the two drawings can only come from the
    // way through the review.
    const double clock_at_start = clock_seconds;
    const auto random_at_start = random_state;
    // The first drawing of the year, up to its prompt.
    ASSERT_EQ(run(run_year_menu).outcome, Outcome::ScriptEnded);
    const std::string first = offer_area();
    // A copy, because the second run writes to the same records.
    const auto records = gs.offer_records;

    // The same year again from the same clock and generator, now through "5"
    // (no holdings: the review waits for a key) and back.
    reset_screen();
    clock_seconds = clock_at_start;
    random_state = random_at_start;
    press({"5", kEnter, "X"});
    ASSERT_EQ(run(run_year_menu).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(gs.offers_made, 1);
    EXPECT_EQ(text_at(23, 30, 17), "ENTER SELECTION ?");
    EXPECT_EQ(offer_area(), first);
    // The records are compared as well as the text, since a purchase is made from the records and
    // not from what is on the screen.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(gs.offer_records[k].name, records[k].name);
        EXPECT_EQ(gs.offer_records[k].price, records[k].price);
        EXPECT_EQ(gs.offer_records[k].net_cash_flow, records[k].net_cash_flow);
    }
}

} // namespace
} // namespace cap
