// SPDX-License-Identifier: MIT
#include "widgets/main_screen.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>

#include "console/screen.h"
#include "economy/milestones.h"
#include "game/startup.h"
#include "state/game_state.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// A new game as start-up leaves it after the monitor question.
void new_game(bool colour) {
    set_new_game_values();
    gs.colour_monitor = colour ? 1 : 0;
    if (colour)
        set_colors(15, 1, 1);
    else
        set_colors(7, 0, 0);
}

// An 80-column row with the given texts at their columns.
std::string row_of(std::initializer_list<std::pair<int, std::string>> items, char fill = ' ') {
    std::string row(80, fill);
    for (const auto &[col, text] : items) row.replace(col - 1, text.size(), text);
    return row;
}

struct Monitor {
    bool colour;
    int text_fg, text_bg;   // labels, header, rule
    int value_fg, value_bg; // the values row
};

class NewGameMainScreen : public GameTest, public ::testing::WithParamInterface<Monitor> {};

TEST_P(NewGameMainScreen, HeaderAndSheet) {
    const Monitor &m = GetParam();
    new_game(m.colour);
    ASSERT_EQ(run(draw_main_screen).outcome, Outcome::Returned);

    EXPECT_EQ(text_at(1, 38, 7), "YEAR 1 ");
    EXPECT_EQ(row_text(3), row_of({{4, "CASH"},
                                   {14, "REAL ESTATE"},
                                   {30, "STKS/BNDS    "},
                                   {44, "OIL/GAS"},
                                   {57, "DEBT"},
                                   {67, "NET WORTH"}}));
    EXPECT_EQ(row_text(4), row_of({{2, " 105000 "},
                                   {15, " 0 "},
                                   {30, " 0 "},
                                   {44, " 0 "},
                                   {55, " 0 "},
                                   {67, " 105000 "}}));
    EXPECT_EQ(row_text(5), std::string(79, '-') + " ");
    EXPECT_EQ(text_at(25, 3, 22), "ECON CLMT: EQUILIBRIUM");
    EXPECT_EQ(text_at(25, 29, 11), " CERT: 50 %");
    EXPECT_EQ(text_at(25, 46, 12), "PRIME: 8.8 %");
    EXPECT_EQ(text_at(25, 64, 14), "MNY MKT: 7.6 %");
    EXPECT_EQ(row_text(25), row_of({{3, "ECON CLMT: EQUILIBRIUM"},
                                    {29, " CERT: 50 %"},
                                    {46, "PRIME: 8.8 %"},
                                    {64, "MNY MKT: 7.6 %"}}));
    for (int r : {2, 6, 24}) EXPECT_EQ(row_trimmed(r), "") << screen_dump();

    for (auto [r, c] : {std::pair{3, 4}, {5, 1}, {25, 3}, {1, 38}}) {
        EXPECT_EQ(cell(r, c).fg, m.text_fg) << r << "," << c;
        EXPECT_EQ(cell(r, c).bg, m.text_bg) << r << "," << c;
    }
    for (int c : {2, 3, 40, 76}) {
        EXPECT_EQ(cell(4, c).fg, m.value_fg) << c;
        EXPECT_EQ(cell(4, c).bg, m.value_bg) << c;
    }
    // Whatever follows is written in the screen's own colours again.
    EXPECT_EQ(screen.fg, m.text_fg);
    EXPECT_EQ(screen.bg, m.text_bg);
    EXPECT_EQ(screen.border, m.colour ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Monitors, NewGameMainScreen,
                         ::testing::Values(Monitor{true, 15, 1, 7, 1}, Monitor{false, 7, 0, 7, 0}),
                         [](const auto &info) {
                             return std::string(info.param.colour ? "Colour" : "Monochrome");
                         });

struct SheetCase {
    const char *name;
    float GameState::*account;
    float value;
    int column;
    std::string shown;
    float kept;
};

const SheetCase kSheetCases[] = {
    {"CashCents", &GameState::cash, 105000.75f, 2, " 105000 ", 105000},
    {"NegativeCash", &GameState::cash, -3.5f, 2, "-3 ", -3},
    {"CashAboveHalfAMinusOne", &GameState::cash, -0.5f, 2, " 0 ", 0},
    {"NegativeRealEstate", &GameState::real_estate, -3.5f, 15, " 0 ", 0},
    {"RealEstateCents", &GameState::real_estate, 45000.99f, 15, " 45000 ", 45000},
    {"NegativeStocks", &GameState::stocks_bonds, -12000, 30, " 0 ", 0},
    {"NegativeOil", &GameState::oil_gas, -1, 44, " 0 ", 0},
    {"NegativeDebt", &GameState::debt, -20.5f, 55, "-20 ", -20},
    {"DebtCents", &GameState::debt, 42750.5f, 55, " 42750 ", 42750},
    {"NegativeNetWorth", &GameState::net_worth, -100.9f, 67, "-100 ", -100},
    {"HugeNetWorth", &GameState::net_worth, 12345678, 67, " 1.234568E+07 ", 12345678},
};

class BalanceSheetTruncation : public GameTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(BalanceSheetTruncation, ShownAndStoredBack) {
    const SheetCase &c = GetParam();
    new_game(true);
    gs.net_worth = 0; // keeps the milestones out of the way
    gs.*c.account = c.value;
    draw_header_and_sheet();
    EXPECT_EQ(text_at(4, c.column, static_cast<int>(c.shown.size())), c.shown) << screen_dump();
    EXPECT_EQ(gs.*c.account, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, BalanceSheetTruncation, ::testing::ValuesIn(kSheetCases),
                         [](const auto &info) { return std::string(info.param.name); });

using MainScreen = GameTest;

TEST_F(MainScreen, SheetAtTheRowsTheCallerSet) {
    new_game(false);
    gs.sheet_label_row = 1;
    gs.sheet_value_row = 2;
    gs.cash = 7;
    draw_header_and_sheet();
    EXPECT_EQ(text_at(1, 4, 4), "CASH");
    EXPECT_EQ(text_at(2, 2, 3), " 7 ");
    EXPECT_EQ(row_text(3), std::string(79, '-') + " ");
    // No year line and no milestone checks here.
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(row_text(r).find("YEAR"), std::string::npos);
    EXPECT_EQ(text_at(25, 3, 11), "ECON CLMT: ");
}

TEST_F(MainScreen, OldValuesAreClearedFromTheValuesRow) {
    new_game(true);
    gs.net_worth = 1;
    move_cursor(4, 1);
    write_line(std::string(80, '9'));
    draw_balance_sheet();
    // Columns 2 to 76 are blanked; the rest of the row is left alone.
    EXPECT_EQ(row_text(4), row_of({{2, std::string(75, ' ')},
                                   {2, " 105000 "},
                                   {15, " 0 "},
                                   {30, " 0 "},
                                   {44, " 0 "},
                                   {55, " 0 "},
                                   {67, " 1 "}},
                                  '9'));
}

// The milestone checks of the main screen, which see net worth before the
// sheet drops its cents: above $500,000 the self-employment screen (savings
// become -30,000), above $1,000,000 the banner, each once a game and each
// waiting for its key.
struct MilestoneCase {
    const char *name;
    float net_worth;
    bool half_done_before, million_done_before;
    int keys_waited; // milestone screens shown, each waits for one key
    bool half_done_after, million_done_after;
    float savings_after; // from 5,000 in a new game
    const char *shown;   // the net worth on the sheet, row 4 from column 67
};

const MilestoneCase kMilestones[] = {
    {"ExactlyHalfAMillionShowsNone", 500000, false, false, 0, false, false, 5000, " 500000 "},
    {"HalfAMillionAndAFractionShowsTheFirst", 500000.5f, false, false, 1, true, false, -30000,
     " 500000 "},
    {"ExactlyAMillionShowsOnlyTheFirst", 1000000, false, false, 1, true, false, -30000,
     " 1000000 "},
    {"JumpPastAMillionShowsBoth", 1200000, false, false, 2, true, true, -30000, " 1200000 "},
    {"PastAMillionWithTheFirstShownShowsTheSecond", 1200000, true, false, 1, true, true, 5000,
     " 1200000 "},
    {"BothShownBeforeShowsNone", 2000000, true, true, 0, true, true, 5000, " 2000000 "},
};

class Milestones : public GameTest, public ::testing::WithParamInterface<MilestoneCase> {};

// As the year loop draws it: the milestones due, then the main screen.
void milestones_then_main_screen() {
    show_due_milestones();
    draw_main_screen();
}

TEST_P(Milestones, ShownOnceEachAboveTheirFigures) {
    const MilestoneCase &c = GetParam();
    new_game(true);
    gs.net_worth = c.net_worth;
    gs.half_million_done = c.half_done_before;
    gs.million_done = c.million_done_before;
    // One key fewer than the screens need: the last screen is left waiting.
    for (int k = 1; k < c.keys_waited; ++k) press({"x"});
    if (c.keys_waited > 0) {
        EXPECT_EQ(run(milestones_then_main_screen).outcome, Outcome::ScriptEnded);
        if (c.keys_waited == 2) {
            // The half-million screen is over before the million screen waits.
            EXPECT_EQ(gs.half_million_done, 1);
            EXPECT_EQ(gs.million_done, 0);
        }
        press({"x"});
    }
    EXPECT_EQ(run(milestones_then_main_screen).outcome, Outcome::Returned);
    EXPECT_EQ(gs.half_million_done, c.half_done_after);
    EXPECT_EQ(gs.million_done, c.million_done_after);
    EXPECT_EQ(gs.annual_savings, c.savings_after);
    EXPECT_EQ(gs.net_worth, std::trunc(c.net_worth));
    EXPECT_EQ(text_at(1, 38, 7), "YEAR 1 ");
    EXPECT_EQ(text_at(4, 67, static_cast<int>(std::string(c.shown).size())), c.shown);
    // Drawn again, nothing is shown a second time.
    const int waits_before = waits;
    EXPECT_EQ(run(milestones_then_main_screen).outcome, Outcome::Returned);
    EXPECT_EQ(waits, waits_before);
}

INSTANTIATE_TEST_SUITE_P(NetWorths, Milestones, ::testing::ValuesIn(kMilestones),
                         [](const auto &info) { return std::string(info.param.name); });

// The main screen itself shows no milestone: its callers ask for them first.
TEST_F(GameTest, TheMainScreenAloneWaitsForNoMilestone) {
    new_game(true);
    gs.net_worth = 1200000;
    EXPECT_EQ(run(draw_main_screen).outcome, Outcome::Returned);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(gs.half_million_done, 0);
    EXPECT_EQ(gs.million_done, 0);
    EXPECT_EQ(text_at(1, 38, 7), "YEAR 1 ");
}

} // namespace
} // namespace cap::test
