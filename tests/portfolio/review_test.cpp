// SPDX-License-Identifier: MIT
// The investment review: pages of holdings, the page prompt, the entry checks.
#include <string>

#include "console/screen.h"
#include "portfolio/review.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/portfolio_helpers.h"
#include "widgets/main_screen.h"

namespace cap::test {
namespace {

class ReviewTest : public PortfolioTest {};

const std::string kSellQuestion = "SELL AN INVESTMENT (Y/N) ?";
const std::string kPagePrompt = "GO TO NEXT PAGE (Y/N)";
const std::string kItemPrompt = "ENTER ITEM NUMBER";
const std::string kPressAnyKey = "PRESS ANY KEY TO CONTINUE";

TEST_F(ReviewTest, NoHoldingsOnlyWaitsForAKey) {
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(22, 28, 25), kPressAnyKey) << screen_dump();
    EXPECT_EQ(screen.row, 22);
    EXPECT_EQ(screen.col, 54);
    EXPECT_EQ(row_trimmed(6), "");

    press({"x"});
    EXPECT_EQ(review().outcome, Outcome::Returned);
}

TEST_F(ReviewTest, NoHoldingsEscEndsTheProgram) {
    press({kEsc});
    EXPECT_EQ(review().outcome, Outcome::EndProgram);
}

TEST_F(ReviewTest, NoHoldingsWithNegativeCashReturnsWithoutTheSellQuestion) {
    gs.cash = -500;
    gs.net_worth = 0;
    press({" "});
    EXPECT_EQ(review().outcome, Outcome::Returned);
    EXPECT_TRUE(tones.empty());
    EXPECT_EQ(bells, 0);
}

TEST_F(ReviewTest, NegativeNetWorthOnEntryIsBankruptcy) {
    add_named_holdings(1);
    gs.cash = -5000;
    gs.net_worth = -1;
    RunResult r = review();
    EXPECT_NE(r.outcome, Outcome::Returned);
    EXPECT_EQ(text_at(10, 35, 10), "BANKRUPTCY") << screen_dump();
    EXPECT_EQ(text_at(6, 4, 4), "    ");
}

// Only a net worth above 500,000 makes the player a self-employed investor.
TEST_F(ReviewTest, NetWorthOfExactlyHalfAMillionShowsNoMilestone) {
    gs.net_worth = 500000;
    gs.cash = 500000;
    press({" "}); // the empty review, and nothing else
    EXPECT_EQ(run([] { investment_review(); }).outcome, Outcome::Returned) << screen_dump();
    EXPECT_EQ(gs.half_million_done, 0);
    EXPECT_EQ(gs.annual_savings, 5000);
    EXPECT_TRUE(tones.empty());
}

TEST_F(ReviewTest, EntryRepeatsTheHalfMillionTest) {
    gs.net_worth = 600000;
    gs.cash = 600000;
    press({" ", " "}); // the milestone screen, then the empty review
    EXPECT_EQ(run([] { investment_review(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.half_million_done, 1);
    EXPECT_EQ(gs.annual_savings, -30000);
}

TEST_F(ReviewTest, HoldingLineColumnsAndColours) {
    Holding h;
    h.name = "CONDO";
    h.net_cash_flow = -250;
    h.market_value = 1234.7f;
    h.liquidity = 93;
    h.debt_owed = 4000.9f;
    h.price_paid = 5000;
    h.risk_up = 25;
    h.risk_ap = 8;
    h.risk_dwn = 10;
    h.risk_dep = 12;
    add_holding(h);

    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(row_trimmed(6),
              "   ITEM   INVESTMENT  NCF    MKT VAL  LIQ    DEBT   PRICE PD       RISK")
        << screen_dump();
    EXPECT_EQ(row_trimmed(7), std::string(79, '-'));

    EXPECT_EQ(text_at(8, 4, 3), " 1 ");
    EXPECT_EQ(text_at(8, 11, 5), "CONDO");
    EXPECT_EQ(text_at(8, 22, 5), "-250 ");
    EXPECT_EQ(text_at(8, 29, 6), " 1234 "); // truncated, digits from column 30
    EXPECT_EQ(text_at(8, 38, 4), " 93%");
    EXPECT_EQ(text_at(8, 44, 6), " 4000 ");
    EXPECT_EQ(text_at(8, 53, 6), " 5000 ");
    EXPECT_EQ(text_at(8, 62, 16), " 25(8 )   10(12)");

    struct Expect {
        int col;
        int fg;
    };
    for (Expect e : {Expect{63, 12},
                     {64, 12},
                     {65, 15},
                     {66, 14},
                     {68, 15},
                     {72, 13},
                     {73, 13},
                     {74, 15},
                     {75, 10},
                     {76, 10},
                     {77, 15}}) {
        EXPECT_EQ(cell(8, e.col).fg, e.fg) << "column " << e.col;
        EXPECT_EQ(cell(8, e.col).bg, 1) << "column " << e.col;
    }
    // The first line is written in the main screen's colours, and the line leaves white on blue.
    EXPECT_EQ(cell(8, 11).fg, 15);
    EXPECT_EQ(cell(8, 11).bg, 1);
    EXPECT_EQ(screen.fg, 15);
    EXPECT_EQ(screen.bg, 1);
    EXPECT_EQ(text_at(22, 28, 26), kSellQuestion);
}

TEST_F(ReviewTest, MonochromeChangesNoColour) {
    start_game(false);
    add_named_holdings(3);
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    ASSERT_EQ(text_at(12, 11, 2), "A3") << screen_dump();
    for (int r = 6; r <= 22; ++r)
        for (int c = 1; c <= kCols; ++c) {
            ASSERT_EQ(cell(r, c).fg, 7) << r << "," << c;
            ASSERT_EQ(cell(r, c).bg, 0) << r << "," << c;
        }
    EXPECT_EQ(screen.fg, 7);
    EXPECT_EQ(screen.bg, 0);
}

// Seven holdings to a page, in rows 8, 10, ..., 20; the page prompt follows a
// full page only when holdings are left, each "Y" turns one page.
struct PagingCase {
    const char *name;
    int holdings;
    int turns;               // pages turned with "Y" (or "y")
    const char *page_label;  // row 1 from column 4: blank on the first page
    int first_item;          // the first item of the page shown last
    int items_on_page;       // how many items that page lists
    const char *last_prompt; // the prompt waiting at row 22, column 28
};

const PagingCase kPaging[] = {
    {"OneHolding", 1, 0, "       ", 1, 1, "SELL AN INVESTMENT (Y/N) ?"},
    {"SevenFillOnePageWithoutPagePrompt", 7, 0, "       ", 1, 7, "SELL AN INVESTMENT (Y/N) ?"},
    {"EighthWaitsBehindThePagePrompt", 8, 0, "       ", 1, 7, "GO TO NEXT PAGE (Y/N)"},
    {"EighthGoesOnPageTwo", 8, 1, "PAGE 2 ", 8, 1, "SELL AN INVESTMENT (Y/N) ?"},
    {"FourteenFillTwoPages", 14, 1, "PAGE 2 ", 8, 7, "SELL AN INVESTMENT (Y/N) ?"},
    {"FifteenShowPageThree", 15, 2, "PAGE 3 ", 15, 1, "SELL AN INVESTMENT (Y/N) ?"},
    {"TwentyTwoShowPageFourAfterAFullThird", 22, 3, "PAGE 4 ", 22, 1, "SELL AN INVESTMENT (Y/N) ?"},
};

class ReviewPaging : public PortfolioTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ReviewPaging, ListsTheItemsOfEachPage) {
    const PagingCase &c = GetParam();
    add_named_holdings(c.holdings);
    for (int t = 0; t < c.turns; ++t) press({t % 2 ? "y" : "Y", kEnter});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(1, 4, 7), c.page_label) << screen_dump();
    if (c.turns > 0) {
        EXPECT_EQ(text_at(1, 38, 4), "YEAR");
        EXPECT_EQ(text_at(6, 4, 4), "ITEM");
    }
    for (int i = 0; i < c.items_on_page; ++i) {
        const std::string item = std::to_string(c.first_item + i);
        // append rather than "text" + std::string: GCC 12 warns falsely (-Wrestrict) on that at
        // -O3.
        EXPECT_EQ(text_at(8 + 2 * i, 4, static_cast<int>(item.size()) + 2),
                  std::string(" ").append(item) + " ");
        EXPECT_EQ(text_at(8 + 2 * i, 11, static_cast<int>(item.size()) + 1),
                  std::string("A").append(item));
    }
    if (c.items_on_page < 7) {
        EXPECT_EQ(row_trimmed(8 + 2 * c.items_on_page), "");
    }
    EXPECT_EQ(text_at(22, 28, static_cast<int>(std::string(c.last_prompt).size())), c.last_prompt);
    EXPECT_EQ(bells, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, ReviewPaging, ::testing::ValuesIn(kPaging),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReviewTest, NoAtThePagePromptGoesToTheSellQuestion) {
    add_named_holdings(9);
    press({"n", kEnter});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(22, 28, 26), kSellQuestion) << screen_dump();
    EXPECT_EQ(text_at(1, 4, 4), "    ");
    EXPECT_EQ(text_at(20, 11, 2), "A7");
}

TEST_F(ReviewTest, EnterAtThePagePromptAsksForTheItemNumberStraightAway) {
    add_named_holdings(8);
    // Were the sell question asked, "1" would be refused there with a beep.
    press({kEnter, "1", kEnter, " "});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(bells, 0);
    EXPECT_EQ(gs.slot_count, 7);
    EXPECT_EQ(gs.slots[1][1], "A2");
    // Seven left: one page, then the sell question.
    EXPECT_EQ(text_at(22, 28, 26), kSellQuestion) << screen_dump();
}

TEST_F(ReviewTest, EnterAtThePagePromptLeavesTheItemPromptShowing) {
    add_named_holdings(8);
    press({kEnter});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(22, 28, 45), kItemPrompt + std::string(28, ' ')) << screen_dump();
}

} // namespace
} // namespace cap::test
