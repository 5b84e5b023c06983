// SPDX-License-Identifier: MIT
#include <limits>
#include <vector>

#include "game/final_summary.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/persist_helpers.h"

namespace cap {
namespace {

using namespace cap::test;

// Runs the final summary on a simulated screen and reads the bar chart back cell by cell. A test
// sets the net worths and the scale in the shared game state, queues keys and runs the summary,
// which goes on until it needs a key the script does not have. With a worth of 0 that is the
// chart's key prompt; a high score asks for initials first and shows the table afterwards. State
// must therefore be set and keys queued before the run.
constexpr int kBarColour = 2; // green cells on a colour monitor

// Each year takes three columns: year 1 stands in column 16, year 20 in column 73.
int bar_column(int year) {
    return 13 + 3 * year;
}

// The rows of a bar's cells, from the top down.
std::vector<int> bar_rows(int year) {
    // A bar cell is told by its background, so this works for both monitor kinds; row 22 is left
    // out because the axis runs there.
    std::vector<int> rows;
    for (int row = 1; row <= 21; ++row)
        if (cell(row, bar_column(year)).bg != 0) rows.push_back(row);
    return rows;
}

std::vector<int> rows_from(int top) {
    std::vector<int> rows;
    for (int row = top; row <= 21; ++row) rows.push_back(row);
    return rows;
}

class FinalSummary : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        gs.colour_monitor = 1;
    }
    // Draws the chart; a worth of 0 takes no high score, so it stops at the key prompt.
    void draw() { ASSERT_EQ(run(final_summary).outcome, Outcome::ScriptEnded) << screen_dump(); }
};

// The worth is divided by the step and rounded, halves upwards: at scale 0 the step is 100,000, so
// 150,000 is 1.5 steps and fills rows 20 and 21, while 49,999 fills none. At scale 3 the step is
// 200,000, so 100,000 is just enough for one cell. A negative worth draws nothing.
TEST_F(FinalSummary, EachBarHasACellForEveryStepWithinHalfAStep) {
    struct Case {
        float scale;
        float worth;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {0, 49999, {}},
        {0, 50000, {21}},
        {0, 150000, {20, 21}},
        {0, 400000, {18, 19, 20, 21}},
        {1, 400000, {18, 19, 20, 21}},
        {0, -300000, {}},
        {2, 1000000, {17, 18, 19, 20, 21}},
        {3, 99999, {}},
        {3, 100000, {21}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", worth " << c.worth);
        reset_everything();
        gs.colour_monitor = 1;
        gs.chart_scale = c.scale;
        // Year 7 alone has a worth, so a cell in another year's column would be a stray one.
        for (int n = 1; n <= 20; ++n) gs.net_worth_history[n] = n == 7 ? c.worth : 0;
        draw();
        EXPECT_EQ(bar_rows(7), c.rows);
        for (int row : c.rows) {
            EXPECT_EQ(cell(row, bar_column(7)).code, ' ');
            EXPECT_EQ(cell(row, bar_column(7)).fg, 1);
            EXPECT_EQ(cell(row, bar_column(7)).bg, kBarColour);
        }
        for (int n = 1; n <= 20; ++n) {
            if (n == 7) continue;
            EXPECT_EQ(bar_rows(n), std::vector<int>{}) << "year " << n;
        }
    }
}

// Row 21 is the lowest cell, which leaves 21 rows: 2,150,000 rounds to 22 cells and loses one,
// 2,149,999 just fits. An infinite worth must end at the same row.
TEST_F(FinalSummary, ABarTallerThanTheScreenStopsAtRowOne) {
    gs.net_worth_history[1] = 2150000; // 22 cells at the 100,000 step
    gs.net_worth_history[2] = 2149999; // 21 cells
    gs.net_worth_history[20] = std::numeric_limits<float>::infinity();
    draw();
    EXPECT_EQ(bar_rows(1), rows_from(1));
    EXPECT_EQ(bar_rows(2), rows_from(1));
    EXPECT_EQ(bar_rows(20), rows_from(1));
}

TEST_F(FinalSummary, AMonochromeMonitorDrawsBarsInBlackOnLightGrey) {
    gs.colour_monitor = 0;
    gs.net_worth_history[3] = 200000;
    draw();
    EXPECT_EQ(bar_rows(3), (std::vector<int>{20, 21}));
    EXPECT_EQ(cell(21, bar_column(3)).fg, 0);
    EXPECT_EQ(cell(21, bar_column(3)).bg, 7);
    EXPECT_EQ(screen.border, 0);
}

TEST_F(FinalSummary, TitlesAxesAndYearLabels) {
    draw();
    EXPECT_EQ(text_at(1, 1, 10), "CAPITOLIUM");
    EXPECT_EQ(text_at(1, 70, 10), "CAPITOLIUM");
    EXPECT_EQ(cell(1, 1).fg, 9);
    EXPECT_EQ(cell(1, 70).fg, 9);
    EXPECT_EQ(text_at(1, 29, 26), "FINAL SUMMARY OF NET WORTH");
    EXPECT_EQ(cell(1, 29).fg, 10);
    EXPECT_EQ(text_at(4, 4, 7), "Dollars");
    EXPECT_EQ(cell(4, 4).fg, 15);
    for (int row = 6; row <= 22; ++row) {
        EXPECT_EQ(cell(row, 13).code, 219) << "row " << row;
        EXPECT_EQ(cell(row, 13).fg, 15);
    }
    EXPECT_EQ(cell(5, 13).code, ' ');
    // Twenty years of three columns make 60, from 14 to 73; column 74 must stay blank.
    for (int col = 14; col <= 73; ++col) EXPECT_EQ(cell(22, col).code, 220) << "col " << col;
    EXPECT_EQ(cell(22, 74).code, ' ');
    EXPECT_EQ(text_at(23, 15, 65),
              " 1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20  Year");
    // The last digit of each label stands right under its bar, for one-digit and two-digit years
    // alike.
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(text_at(23, bar_column(n), 1),
                  std::to_string(n).substr(std::to_string(n).size() - 1));
    EXPECT_EQ(text_at(25, 15, 50), "             PRESS ANY KEY TO CONTINUE            ");
    EXPECT_EQ(screen.row, 25);
    EXPECT_EQ(screen.col, 54);
    EXPECT_EQ(screen.border, 0);
}

// Scales 0 and 1 share one step, 2 and 3 the doubled one. Row 18 is the top of a four-cell bar, so
// it reads 400,000 or 800,000.
TEST_F(FinalSummary, AxisLabelsFollowTheScale) {
    struct Case {
        float scale;
        std::vector<std::pair<int, std::string>> rows; // row and its text from column 1
    };
    const Case cases[] = {
        {0, {{18, "    400,000"}, {14, "    800,000"}, {10, "  1,200,000"}, {6, "  1,400,000"}}},
        {1, {{18, "    400,000"}, {14, "    800,000"}, {10, "  1,200,000"}, {6, "  1,400,000"}}},
        {2, {{18, "    800,000"}, {14, "  1,600,000"}, {10, "  2,400,000"}, {6, "  2,800,000"}}},
        {3, {{18, "    800,000"}, {14, "  1,600,000"}, {10, "  2,400,000"}, {6, "  2,800,000"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        reset_everything();
        gs.chart_scale = c.scale;
        draw();
        for (const auto &[row, text] : c.rows)
            EXPECT_EQ(text_at(row, 1, 11), text) << "row " << row;
    }
}

TEST_F(FinalSummary, TheFinalNetWorthIsTruncated) {
    gs.net_worth = 1234567.8f;
    EXPECT_EQ(run(final_summary).outcome, Outcome::ScriptEnded); // waits for the initials
    EXPECT_EQ(text_at(3, 36, 10), "$ 1234567 ");
    // The fraction is dropped from the game state too, not just from the text shown.
    EXPECT_EQ(gs.net_worth, 1234567);
    EXPECT_EQ(text_at(25, 16, 12), "HIGH SCORE !");
}

TEST_F(FinalSummary, TheHighScoreEntryThenTheKeyPromptThenTheTable) {
    gs.net_worth = 734512;
    // Three initials, then "x" for the chart's prompt; the table's prompt finds the queue empty.
    press({"A", "B", "C", "x"});
    EXPECT_EQ(run(final_summary).outcome, Outcome::ScriptEnded); // at the table's own prompt
    EXPECT_EQ(text_at(6, 32, 17), "HIGHEST NET WORTH");
    EXPECT_EQ(text_at(9, 25, 36), " 1  ABC   ................   734512 ");
    EXPECT_EQ(record_score(record_in(file_bytes("SCARE"), 1)), 734512);

    // The same worth in the next game goes below it; a key at the table starts a new game.
    reset_everything();
    gs.net_worth = 734512;
    // One key more than before: "y" answers the chart's prompt and "z" the table's.
    press({"D", "E", "F", "y", "z"});
    EXPECT_EQ(run(final_summary).outcome, Outcome::NewGame);
    EXPECT_EQ(text_at(10, 25, 10), " 2  DEF   ");
}

// The worth is 0, so no initials are asked and Esc meets the key prompt first. The blank top row
// shows that the chart is cleared on the way out.
TEST_F(FinalSummary, EscAtTheKeyPromptEndsTheProgram) {
    press({kEsc});
    auto result = run(final_summary);
    EXPECT_EQ(result.outcome, Outcome::EndProgram);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(row_trimmed(1), "");
}

} // namespace
} // namespace cap
