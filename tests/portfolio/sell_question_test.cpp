// SPDX-License-Identifier: MIT
// Selling a holding: the questions, the price, the summary, the slot table.
#include <set>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "economy/liquidity.h"
#include "platform/services.h"
#include "portfolio/review.h"
#include "portfolio/sell_question.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/portfolio_helpers.h"
#include "widgets/main_screen.h"

namespace cap::test {
namespace {

const std::string kSellQuestion = "SELL AN INVESTMENT (Y/N) ?";
// The 28 trailing blanks make the comparison cover 45 columns, so a refused number still standing
// behind the prompt fails the test.
const std::string kItemPrompt = "ENTER ITEM NUMBER" + std::string(28, ' ');
const std::string kPressAnyKey = "PRESS ANY KEY TO CONTINUE";

// Shared base for the sale tests. Its helper only queues keys and then runs the review, so the
// holdings must be in place before it is called.
class SaleTest : public PortfolioTest {
  protected:
    // "Y", then the item number; the run stops at the key wait after the summary.
    static RunResult sell_item(const std::string &item) {
        press({"Y", kEnter});
        type(item);
        press({kEnter});
        return review();
    }
};

// One sale and what it must book. The price is market value times liquidity over 100, cut to whole
// dollars, and category_line is the full 45-column summary row of the category that was sold.
struct PriceCase {
    const char *label;
    float category;
    float market_value;
    float liquidity;
    float debt_owed;
    float price;
    const char *category_line;
};

class SalePriceTest : public SaleTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(SalePriceTest, BooksThePriceDebtAndCategory) {
    const PriceCase &c = GetParam();
    Holding h;
    h.name = "HOLDING";
    h.category = c.category;
    h.market_value = c.market_value;
    h.liquidity = c.liquidity;
    h.debt_owed = c.debt_owed;
    add_holding(h);
    // The baselines are taken after add_holding, which changes the net worth itself, so the
    // differences below belong to the sale alone.
    const float cash = gs.cash, debt = gs.debt, worth = gs.net_worth;
    // The three categories are summed so that one check serves every case; the summary row read at
    // the end shows which of them was reduced.
    const float totals = gs.real_estate + gs.stocks_bonds + gs.oil_gas;

    EXPECT_EQ(sell_item("1").outcome, Outcome::ScriptEnded);
    // The debt is paid out of the price: 9300 less 4000 owed leaves 5300 in cash. All amounts are
    // whole dollars, so an exact comparison holds.
    EXPECT_EQ(gs.cash - cash, c.price - c.debt_owed);
    EXPECT_EQ(gs.debt - debt, -c.debt_owed);
    // Drawing the balance sheet drops the cents of the accounts, hence the tolerance.
    EXPECT_NEAR(gs.real_estate + gs.stocks_bonds + gs.oil_gas - totals, -c.market_value, 2);
    // The debt drops out of the net worth, since cash and debt fall by the same sum. With 10000
    // sold for 9300, cash +5300, debt -4000 and real estate -10000 give -700.
    EXPECT_NEAR(gs.net_worth - worth, c.price - c.market_value, 2);
    EXPECT_EQ(text_at(11, 31, 16), "SALE PRICE  =  $") << screen_dump();
    // The label fills columns 31 to 46, so offset 46 is the column right after the dollar sign,
    // where the number's text begins.
    EXPECT_EQ(row_trimmed(11).substr(46), number_to_text(c.price));
    EXPECT_EQ(text_at(16, 17, 45), c.category_line);
}

// The second case gives 1001 x 85 / 100 = 850.85 and must book 850. The category row shows the
// market value that leaves the books, not the price.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalePriceTest,
    ::testing::Values(
        PriceCase{"RealEstateWithDebt", 1, 10000, 93, 4000, 9300,
                  "REAL ESTATE.........................$  -10000"},
        PriceCase{"FractionRoundsDown", 2, 1001, 85, 0, 850,
                  "STOCKS..............................$   -1001"},
        // 372.043 x 93 / 100 is 345.99998...; in single precision it would become 346.
        PriceCase{"ExactProductBeforeTheFloor", 3, 372.043f, 93, 0, 345,
                  "OIL.................................$    -372"}),
    [](const auto &info) { return std::string(info.param.label); });

// The defaults of Holding supply category 1 and a liquidity of 93, hence the price of 9300. Cash
// starts at 105000, so the balance sheet must read 110300 after the 5300 gained.
TEST_F(SaleTest, TransactionSummaryOnAColourMonitor) {
    Holding h;
    h.name = "CONDO";
    h.market_value = 10000;
    h.debt_owed = 4000;
    add_holding(h);
    EXPECT_EQ(sell_item("1").outcome, Outcome::ScriptEnded);

    struct Line {
        int row, col;
        std::string text;
        int fg;
    };
    const Line lines[] = {
        {9, 32, "TRANSACTION SUMMARY", 11},
        {11, 31, "SALE PRICE  =  $ 9300 ", 15},
        {13, 17, "INVESTMENT SOLD......................CONDO", 11},
        {14, 17, "CASH................................$   +5300", 11},
        {15, 17, "DEBT................................$   -4000", 11},
        {16, 17, "REAL ESTATE.........................$  -10000", 11},
        {22, 28, kPressAnyKey, 15},
    };
    // The text is compared first, with a screen dump on failure, then the colour of each of its
    // cells, blanks included. The background must be 1 throughout.
    for (const Line &l : lines) {
        EXPECT_EQ(text_at(l.row, l.col, static_cast<int>(l.text.size())), l.text) << screen_dump();
        for (int c = l.col; c < l.col + static_cast<int>(l.text.size()); ++c) {
            ASSERT_EQ(cell(l.row, c).fg, l.fg) << l.text;
            ASSERT_EQ(cell(l.row, c).bg, 1) << l.text;
        }
    }
    // The key prompt covers columns 28 to 52, so the cursor waits one blank beyond it.
    EXPECT_EQ(screen.row, 22);
    EXPECT_EQ(screen.col, 54);
    // The balance sheet already shows the sale.
    EXPECT_EQ(text_at(4, 2, 7), " 110300");
}

// The price is 20000 x 97 / 100 = 19400. Without a debt the DEBT row is still drawn, as +0.
TEST_F(SaleTest, TransactionSummaryOnAMonochromeMonitor) {
    start_game(false);
    Holding h;
    h.name = "BONDS AA";
    h.category = 2;
    h.market_value = 20000;
    h.liquidity = 97;
    add_holding(h);
    EXPECT_EQ(sell_item("1").outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(9, 32, 19), "TRANSACTION SUMMARY") << screen_dump();
    EXPECT_EQ(text_at(11, 31, 23), "SALE PRICE  =  $ 19400 ");
    EXPECT_EQ(text_at(13, 17, 45), "INVESTMENT SOLD......................BONDS AA");
    EXPECT_EQ(text_at(14, 17, 45), "CASH................................$  +19400");
    EXPECT_EQ(text_at(15, 17, 45), "DEBT................................$      +0");
    EXPECT_EQ(text_at(16, 17, 45), "STOCKS..............................$  -20000");
    // The whole screen is scanned, not just the summary, so a colour left in the balance sheet or
    // the frame around it fails as well.
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            ASSERT_EQ(cell(r, c).fg, 7) << r << "," << c;
            ASSERT_EQ(cell(r, c).bg, 0) << r << "," << c;
        }
}

// The item sold counts from 1, as on the screen; the names left over are in slot order, but the
// vector counts from 0.
struct RemovalCase {
    int sold;
    std::vector<std::string> left;
};

class RemovalTest : public SaleTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, RemainingHoldingsCloseUp) {
    for (const char *name : {"FIRST", "SECOND", "THIRD"}) {
        Holding h;
        h.name = name;
        add_holding(h);
    }
    // Each slot gets its own mark, including slot 4, which holds nothing. The marks show later
    // whether a sale moves this field along with the holding.
    for (int k = 1; k <= 4; ++k) gs.slots[k][kReservedText] = "R" + std::to_string(k);

    EXPECT_EQ(sell_item(std::to_string(GetParam().sold)).outcome, Outcome::ScriptEnded);
    ASSERT_EQ(gs.slot_count, 2);
    const auto &left = GetParam().left;
    // Value and liquidity are checked beside the name, so a close-up that moved only the names
    // would fail.
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(gs.slots[k][kName], left[k - 1]);
        EXPECT_EQ(gs.slots[k][kMarketValue], " 10000");
        EXPECT_EQ(gs.slots[k][kLiquidity], " 93");
    }
    // The old last slot reads as an empty holding.
    const auto &old_last = gs.slots[3];
    // Clearing the old last slot empties the two text fields and writes the number zero as " 0".
    // The reserved text is neither cleared nor moved.
    for (int f = 0; f < kSlotFields; ++f) {
        if (f == kName || f == kSpareText)
            EXPECT_EQ(old_last[f], "") << "field " << f;
        else if (f == kReservedText)
            EXPECT_EQ(old_last[f], "R3");
        else
            EXPECT_EQ(old_last[f], " 0") << "field " << f;
    }
    // The reserved text belongs to the slot, not to the holding: after item 1 is sold, slot 1
    // holds SECOND but still R1.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(gs.slots[k][kReservedText], "R" + std::to_string(k));
    // Slot 4 was never filled, so its value stays an empty text instead of " 0": the sale must not
    // write past the old last slot.
    EXPECT_EQ(gs.slots[4][kName], "");
    EXPECT_EQ(gs.slots[4][kMarketValue], "");

    // The review starts again from page 1 with the items numbered anew.
    press({" "});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(8, 4, 3), " 1 ") << screen_dump();
    // The name is padded to six columns, so THIRD drawn over SECOND without wiping its last letter
    // would be noticed.
    EXPECT_EQ(text_at(8, 11, 6), (left[0] + "      ").substr(0, 6));
    EXPECT_EQ(text_at(10, 4, 3), " 2 ");
    EXPECT_EQ(text_at(10, 11, 6), (left[1] + "      ").substr(0, 6));
    // Items stand two rows apart, so row 12 is where a third one would appear.
    EXPECT_EQ(row_trimmed(12), "");
    EXPECT_EQ(text_at(22, 28, 26), kSellQuestion);
}

// First, middle and last item: two holdings move up, then one, then none.
INSTANTIATE_TEST_SUITE_P(Items, RemovalTest,
                         ::testing::Values(RemovalCase{1, {"SECOND", "THIRD"}},
                                           RemovalCase{2, {"FIRST", "THIRD"}},
                                           RemovalCase{3, {"FIRST", "SECOND"}}),
                         [](const auto &info) { return "Item" + std::to_string(info.param.sold); });

TEST_F(SaleTest, SellingTheOnlyHoldingLeavesTheEmptyReview) {
    add_named_holdings(1);
    // The final space answers the summary, so the script runs out at the next wait, in the empty
    // review.
    press({"Y", kEnter, "1", kEnter, " "});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(gs.slot_count, 0);
    EXPECT_EQ(text_at(22, 28, 25), kPressAnyKey) << screen_dump();
    // The summary ends with the same prompt on row 22; blank rows 6 to 20 prove that it has gone
    // and that no item is listed.
    for (int r = 6; r <= 20; ++r) EXPECT_EQ(row_trimmed(r), "") << "row " << r;

    // One space more than before: the second answers the empty review's own key wait, and the
    // review returns.
    press({"Y", kEnter, "1", kEnter, " ", " "});
    add_named_holdings(1);
    EXPECT_EQ(review().outcome, Outcome::Returned);
}

struct ItemCase {
    const char *label;
    std::vector<std::string> keys;
    int beeps;
    std::string prompt; // shown at row 22 when the script ends
};

class ItemNumberTest : public SaleTest, public ::testing::WithParamInterface<ItemCase> {};

// Whatever number is refused or cancelled, nothing may be sold: the count and the cash stay as
// they were, and the bell tells a refusal from a cancel.
TEST_P(ItemNumberTest, RefusedNumbersAskAgain) {
    add_named_holdings(3);
    press({"Y", kEnter});
    for (const auto &k : GetParam().keys) press({k});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(gs.slot_count, 3);
    EXPECT_EQ(gs.cash, 105000);
    EXPECT_EQ(bells, GetParam().beeps);
    EXPECT_EQ(text_at(22, 28, static_cast<int>(GetParam().prompt.size())), GetParam().prompt)
        << screen_dump();
    // Row 9 would carry the title of the transaction summary if a sale had gone through.
    EXPECT_EQ(row_trimmed(9), "");
}

// With three holdings, 4 is the first number too high. 99 is also above the count but goes back to
// the sell question without a beep; in the last case the following Enter is an empty answer there,
// which beeps once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemNumberTest,
    ::testing::Values(
        ItemCase{"Empty", {kEnter}, 1, kItemPrompt + "      "},
        ItemCase{"Zero", {"1", kBackspace, "0", kEnter}, 1, kItemPrompt},
        ItemCase{"AboveTheCount", {"4", kEnter}, 1, kItemPrompt},
        ItemCase{"Forty", {"4", "0", kEnter}, 1, kItemPrompt},
        ItemCase{"NinetyNineCancels", {"9", "9", kEnter}, 0, kSellQuestion + std::string(21, ' ')},
        ItemCase{"CancelThenDecline", {"9", "9", kEnter, kEnter}, 1, kSellQuestion}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SaleTest, EmptyAnswerToTheSellQuestionBeeps) {
    add_named_holdings(2);
    press({kEnter});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(text_at(22, 28, 26), kSellQuestion);
}

// Cash of exactly 0 is not negative, so a lower-case "n" is accepted and no warning sounds. The
// net worth of 3000 matches the two holdings of 1000 and 2000.
TEST_F(SaleTest, DecliningWithCashReturns) {
    add_named_holdings(2);
    gs.cash = 0;
    gs.net_worth = 3000;
    press({"n", kEnter});
    EXPECT_EQ(review().outcome, Outcome::Returned);
    EXPECT_TRUE(tones.empty());
    EXPECT_EQ(gs.cash, 0);
    EXPECT_EQ(gs.slot_count, 2);
}

TEST_F(SaleTest, NegativeCashHoldsThePlayerAtTheSellQuestion) {
    add_named_holdings(2); // 1000 and 2000, 93 % each
    gs.cash = -500;
    // Holdings of 3000 less the 500 overdrawn keep the net worth positive, so the player is held
    // by the cash alone and not by bankruptcy.
    gs.net_worth = 2500;
    press({"N", kEnter});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_FALSE(tones.empty()) << "no CASH REQUIRED warning";
    EXPECT_EQ(text_at(22, 28, 26), kSellQuestion) << screen_dump();
    EXPECT_EQ(gs.slot_count, 2);

    // A sale of 930 lifts cash to 430; then "N" is accepted without a warning.
    press({"N", kEnter, "Y", kEnter, "1", kEnter, " ", "N", kEnter});
    tones.clear();
    // The first "N" still meets cash of -500 and is refused; the space answers the summary, and
    // the last "N" meets 430.
    EXPECT_EQ(review().outcome, Outcome::Returned);
    EXPECT_EQ(gs.cash, 430);
    EXPECT_EQ(gs.slot_count, 1);
}

TEST_F(SaleTest, NegativeNetWorthAtTheSellQuestionIsBankruptcy) {
    add_named_holdings(1);
    gs.net_worth = -1;
    // The question is called directly and no key is queued: the net worth must be checked before
    // the question is drawn, as the last check on row 22 confirms.
    RunResult r = run([] { sell_question(); });
    EXPECT_NE(r.outcome, Outcome::Returned);
    EXPECT_EQ(text_at(10, 35, 10), "BANKRUPTCY") << screen_dump();
    EXPECT_NE(text_at(22, 28, 26), kSellQuestion);
}

// Bankruptcy needs a net worth below zero: exactly 0 is still solvent.
TEST_F(SaleTest, NetWorthOfExactlyZeroAtTheSellQuestionIsNoBankruptcy) {
    add_named_holdings(1);
    gs.cash = 0;
    gs.net_worth = 0;
    press({"N", kEnter});
    EXPECT_EQ(review().outcome, Outcome::Returned) << screen_dump();
    EXPECT_NE(text_at(10, 35, 10), "BANKRUPTCY");
    // The same limit is tried again on the question alone, without the review around it.
    press({"N", kEnter});
    EXPECT_EQ(run([] { sell_question(); }).outcome, Outcome::Returned) << screen_dump();
    EXPECT_EQ(text_at(22, 28, 26), kSellQuestion);
}

TEST_F(SaleTest, SaleThatLeavesNetWorthNegativeEndsInBankruptcy) {
    Holding h;
    h.market_value = 10000;
    h.debt_owed = 9900;
    // Cash and net worth are zeroed before the holding is added, so that its equity of 10000 -
    // 9900 = 100 counts on top.
    gs.cash = 0;
    gs.net_worth = 0;
    add_holding(h); // net worth 100; the sale realises 9300 and pays 9900
    press({"Y", kEnter, "1", kEnter, " "});
    RunResult r = review();
    EXPECT_NE(r.outcome, Outcome::Returned);
    // 9300 - 9900 leaves cash at -600. The net worth falls by the 700 lost on the price, from 100
    // to -600, which brings bankruptcy once the summary is answered.
    EXPECT_EQ(gs.cash, -600);
    EXPECT_EQ(gs.net_worth, -600);
    EXPECT_EQ(text_at(10, 35, 10), "BANKRUPTCY") << screen_dump();
}

TEST_F(SaleTest, EscAfterTheSummaryEndsTheProgram) {
    add_named_holdings(1);
    press({"Y", kEnter, "1", kEnter, kEsc});
    EXPECT_EQ(review().outcome, Outcome::EndProgram);
}

// A player who reads row 22 and sells item 1 until nothing is left; it notes
// how deep the stack is each time the sell question waits.
std::vector<const char *> sell_question_depths;
// Counts the calls of sell_everything. Like the depths it outlives a run, so the test resets both
// first.
int answers = 0;

void sell_everything() {
    // A limit far above what 62 sales need: a review that never finishes fails the test instead of
    // hanging it.
    if (++answers > 2000) throw ScriptEnded{};
    const std::string prompt = text_at(22, 28, 26);
    if (prompt == kSellQuestion) {
        // The frame address of this function depends on how deep its callers are, so equal
        // addresses mean equal depth at each sell question.
        sell_question_depths.push_back(static_cast<const char *>(__builtin_frame_address(0)));
        press({"Y", kEnter});
    } else if (prompt.starts_with("GO TO NEXT PAGE")) {
        press({"N", kEnter});
    } else if (prompt.starts_with("ENTER ITEM NUMBER")) {
        // Item 1 exists as long as anything is left, and selling it makes all later holdings move
        // up, the longest close-up possible.
        press({"1", kEnter});
    } else if (prompt.starts_with(kPressAnyKey)) {
        // Serves both the wait after a summary and the one in the empty review.
        press({" "});
    } else {
        throw ScriptEnded{};
    }
}

TEST_F(SaleTest, SellingSixtyTwoHoldingsOneByOneKeepsTheStackFlat) {
    gs.half_million_done = 1; // worth two million: no milestone screens in between
    gs.million_done = 1;
    add_named_holdings(62);
    ASSERT_EQ(gs.slots[62][kName], "A62");
    // The gain expected below is 930 x 1953 = 1816290, small enough for a float to hold exactly,
    // so no tolerance is needed.
    const float cash = gs.cash;
    sell_question_depths.clear();
    answers = 0;
    platform.await_input = sell_everything;

    EXPECT_EQ(review().outcome, Outcome::Returned);
    EXPECT_EQ(gs.slot_count, 0);
    // One question for each sale: none may be repeated, and none may come once the table is empty.
    ASSERT_EQ(sell_question_depths.size(), 62u);
    // If each sale called the review anew from within the last one, the addresses would differ and
    // the set would hold more than one.
    EXPECT_EQ(
        std::set<const char *>(sell_question_depths.begin(), sell_question_depths.end()).size(), 1u)
        << "the stack grew from one sale to the next";
    // Each A_i is worth 1000 i and sells for 930 i.
    EXPECT_EQ(gs.cash - cash, 930.0f * 62 * 63 / 2);
    EXPECT_EQ(gs.stocks_bonds, 0);
    // Every slot was the last one once, and was left as an empty holding.
    for (int k = 1; k <= 62; ++k) {
        EXPECT_EQ(gs.slots[k][kName], "") << k;
        EXPECT_EQ(gs.slots[k][kMarketValue], " 0") << k;
    }
}

TEST(RealEstateLiquidity, IsOneOfThreeRatesDrawnAfterAReseed) {
    reset_everything();
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        // The clock is moved on before each draw, so 200 different times go into the reseeding,
        // from 1000 to about 74855 seconds.
        clock_seconds = 1000.0 + 371.13 * i;
        float liq = real_estate_liquidity();
        ASSERT_TRUE(liq == 94 || liq == 90 || liq == 85) << liq;
        seen.insert(liq);
    }
    // The loop rules out any fourth rate; this makes sure that none of the three is unreachable.
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace
} // namespace cap::test
