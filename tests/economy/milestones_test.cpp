// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "economy/milestones.h"
#include "economy/year_end.h"
#include "economy_support.h"
#include "platform/services.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// Runs the two milestone screens against scripted keys and checks the tones, text, colours and
// game state they leave. With no key queued, a run ends as ScriptEnded at the key wait, so the
// screen can be read while it is still up. With a key queued the screen returns, and what it does
// after the wait can be checked too. Each test starts from the new game values set in SetUp; the
// tests that loop over both monitor types set them again on each pass.
class Milestones : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        new_game_values();
    }
};

// `from` is the index of the fanfare's first tone, so a later fanfare in the same recording can be
// checked too. Lengths are divided by 18.2 to give seconds: 2 becomes about 0.110 and 6 about
// 0.330.
void expect_fanfare(size_t from) {
    const double expected[][2] = {{218, 2}, {291, 2}, {366, 2}, {436, 2.4},
                                  {0, 2.4}, {366, 2}, {436, 6}};
    // Keeps the loop from reading past the recorded tones. A failure here leaves only this helper;
    // the calling test goes on.
    ASSERT_GE(tones.size(), from + 7);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tones[from + i].frequency, expected[i][0]);
        EXPECT_NEAR(tones[from + i].seconds, expected[i][1] / 18.2, 1e-6);
    }
}

TEST_F(Milestones, TheHalfMillionScreenAtItsKeyWait) {
    for (int monitor = 0; monitor <= 1; ++monitor) {
        SCOPED_TRACE(monitor ? "colour" : "monochrome");
        // SetUp runs once per test, not once per pass; without this the tones of the first pass
        // would still count in the second.
        reset_everything();
        new_game_values();
        gs.colour_monitor = static_cast<float>(monitor);
        EXPECT_EQ(run([] { half_million_screen(); }).outcome, Outcome::ScriptEnded);
        expect_fanfare(0);
        // expect_fanfare accepts extra tones after the seventh, so the exact number is checked
        // here.
        EXPECT_EQ(tones.size(), 7u);
        EXPECT_EQ(text_at(6, 9, 62),
                  " CONGRATULATIONS!!!   CONGRATULATIONS!!!   CONGRATULATIONS!!! ");
        EXPECT_EQ(text_at(11, 14, 52), "YOU HAVE JUST OBTAINED A NET WORTH OF OVER $500,000.");
        EXPECT_EQ(text_at(12, 14, 52), "AS A PROFESSIONAL INVESTOR YOU ARE NOW SELF EMPLOYED");
        EXPECT_EQ(text_at(13, 14, 52), "AND THEREFORE AN ANNUAL ADJUSTMENT OF $30,000 WILL  ");
        EXPECT_EQ(text_at(14, 14, 52), "BE MADE FOR GENERAL LIVING EXPENSES.                ");
        EXPECT_EQ(text_at(21, 28, 25), "PRESS ANY KEY TO CONTINUE");
        EXPECT_EQ(screen.row, 21);
        // The prompt fills columns 28 to 52, so the cursor waits one blank column beyond it.
        EXPECT_EQ(screen.col, 54);
        EXPECT_EQ(cell(6, 10).fg, monitor ? 15 : 7);
        EXPECT_EQ(cell(11, 14).fg, monitor ? 3 : 7);
        EXPECT_EQ(cell(14, 65).fg, monitor ? 3 : 7); // the trailing blanks are written too
        EXPECT_EQ(cell(21, 28).fg, monitor ? 15 : 7);
        EXPECT_EQ(cell(1, 1).bg, 0);
        EXPECT_EQ(screen.border, monitor ? 3 : 0);
        // The savings have already changed at the wait, while the done flag is set only once a key
        // has been taken.
        EXPECT_EQ(gs.annual_savings, -30000);
        EXPECT_EQ(gs.half_million_done, 0);
    }
}

TEST_F(Milestones, AKeyMarksTheHalfMillionAsShown) {
    gs.colour_monitor = 1;
    press({"x"});
    EXPECT_EQ(run([] { half_million_screen(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.half_million_done, 1);
    EXPECT_EQ(gs.million_done, 0);
    EXPECT_EQ(gs.annual_savings, -30000);
    EXPECT_EQ(screen.fg, 15);
    EXPECT_EQ(screen.bg, 1);
    EXPECT_EQ(screen.border, 1);
}

TEST_F(Milestones, AfterTheHalfMillionEachYearEndChargesLivingExpenses) {
    press({"x"});
    ASSERT_EQ(run([] { half_million_screen(); }).outcome, Outcome::Returned);
    gs.cash = 600000;
    ASSERT_EQ(run([] { year_end_accounts(); }).outcome, Outcome::Returned);
    // 600000 - 30000 + 45600: the interest is 7.6 per cent of the full 600000. Taken after the
    // charge it would be 43320, giving 613320.
    EXPECT_EQ(gs.cash, 615600);
}

TEST_F(Milestones, EscapeEndsTheProgramBeforeAMilestoneCounts) {
    press({kEsc});
    EXPECT_EQ(run([] { half_million_screen(); }).outcome, Outcome::EndProgram);
    EXPECT_EQ(gs.half_million_done, 0);
    // Row 6 held the congratulations, so a blank row shows that the screen was cleared on the way
    // out.
    EXPECT_EQ(row_trimmed(6), "");

    press({kEsc});
    EXPECT_EQ(run([] { million_screen(); }).outcome, Outcome::EndProgram);
    EXPECT_EQ(gs.million_done, 0);
    EXPECT_EQ(gs.half_million_done, 0);
    EXPECT_EQ(row_trimmed(12), "");
}

// Rows 11 to 19 of the screen, each the full 80 columns, because the test compares whole rows
// including their blanks.
const char *const kFigure[] = {
    "   $$                                                                           ",
    "$$$$$$$$  $$      $$$$$$$$  $$$$$$$$  $$$$$$$$      $$$$$$$$  $$$$$$$$  $$$$$$$$",
    "$$ $$     $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "$$ $$     $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "$$$$$$$$  $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "   $$ $$  $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "   $$ $$  $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "$$$$$$$$  $$  $$  $$$$$$$$  $$$$$$$$  $$$$$$$$  $$  $$$$$$$$  $$$$$$$$  $$$$$$$$",
    "   $$         $$                                $$                              ",
};

TEST_F(Milestones, TheMillionScreenShowsTheFigureInDollarSigns) {
    for (int monitor = 0; monitor <= 1; ++monitor) {
        SCOPED_TRACE(monitor ? "colour" : "monochrome");
        reset_everything();
        new_game_values();
        gs.colour_monitor = static_cast<float>(monitor);
        EXPECT_EQ(run([] { million_screen(); }).outcome, Outcome::ScriptEnded);
        expect_fanfare(0);
        EXPECT_EQ(text_at(7, 30, 22), "YOU HAVE JUST EXCEEDED");
        for (int i = 0; i < 9; ++i) EXPECT_EQ(row_text(11 + i), kFigure[i]) << "row " << 11 + i;
        EXPECT_EQ(row_trimmed(20), "");
        EXPECT_EQ(text_at(21, 28, 25), "PRESS ANY KEY TO CONTINUE");
        // The whole screen takes the new background; the figure blinks.
        EXPECT_EQ(cell(1, 1).bg, monitor ? 4 : 7);
        EXPECT_EQ(cell(1, 1).fg, monitor ? 15 : 0);
        EXPECT_EQ(cell(7, 30).fg, monitor ? 15 : 0);
        // 31 is the bright white 15 plus 16 for blinking. The cell at (19, 80) below is a blank of
        // the figure's last row, so blanks must carry the colour as well.
        EXPECT_EQ(cell(12, 1).fg, monitor ? 31 : 0);
        EXPECT_EQ(cell(19, 80).fg, monitor ? 31 : 0);
        EXPECT_EQ(cell(21, 28).fg, monitor ? 15 : 0);
        EXPECT_EQ(cell(21, 28).bg, monitor ? 4 : 7);
        EXPECT_EQ(screen.border, monitor ? 1 : 0);
        EXPECT_EQ(gs.million_done, 0);
    }
}

TEST_F(Milestones, AKeyMarksBothMilestonesAsShown) {
    press({"x"});
    EXPECT_EQ(run([] { million_screen(); }).outcome, Outcome::Returned);
    EXPECT_EQ(gs.million_done, 1);
    // Set although the half-million screen never ran in this test.
    EXPECT_EQ(gs.half_million_done, 1);
    EXPECT_EQ(gs.annual_savings, 5000); // the million changes nothing else
    EXPECT_EQ(screen.fg, 7);
    EXPECT_EQ(screen.bg, 0);
}

// What was on screen at each key wait.
std::vector<std::string> waited_at;
// Stands in for the wait itself: it keeps row 6, where the congratulations appear, and row 12, the
// figure's second row, then supplies a key so that the screen returns.
void await_and_continue() {
    waited_at.push_back(row_text(6) + "|" + row_text(12));
    push_key("x");
}

TEST_F(Milestones, BothScreensInTurnEachWithItsFanfare) {
    // The list is a global and outlives the test, so entries from an earlier run in the same
    // process must go.
    waited_at.clear();
    platform.await_input = await_and_continue;
    gs.net_worth = 1200000;
    ASSERT_EQ(run([] {
                  half_million_screen();
                  million_screen();
              }).outcome,
              Outcome::Returned);
    ASSERT_EQ(waited_at.size(), 2u);
    EXPECT_NE(waited_at[0].find("CONGRATULATIONS!!!"), std::string::npos);
    EXPECT_NE(waited_at[1].find("$$$$$$$$  $$      $$$$$$$$"), std::string::npos);
    EXPECT_EQ(tones.size(), 14u);
    // Tones 0 to 6 belong to the first screen, so the second fanfare starts at index 7.
    expect_fanfare(7);
    EXPECT_EQ(gs.annual_savings, -30000);
}

} // namespace
} // namespace cap::test
