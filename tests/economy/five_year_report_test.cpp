// SPDX-License-Identifier: MIT
#include <string>

#include "economy/five_year_report.h"
#include "economy_support.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// Checks the five-year net-worth chart cell by cell. A test fills the history, show() sets the
// year, scale and monitor and runs the report, and the screen is then read for bar ends, colours,
// axis and texts. The history is indexed by year number and survives repeated calls of show(), so
// a test resets it where the cases need different worths. No keys are queued: the report must
// return without waiting, as the wait belongs to close_year().
class FiveYearReport : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        new_game_values();
    }
    // The report after `closed`, in colour unless told otherwise.
    void show(float closed, float scale, int monitor = 1) {
        // The report looks back from the year after the last one it shows, so years 1 to 5 need
        // gs.year = 6.
        gs.year = closed + 1;
        gs.chart_scale = scale;
        gs.colour_monitor = static_cast<float>(monitor);
        ASSERT_EQ(run([] { five_year_report(); }).outcome, Outcome::Returned);
    }
    // The last column of the bar on `row` with background `bg`, 0 when only
    // the year number shows.
    static int last_bar_column(int row, int first, int bg) {
        // Keeps the last match and does not stop at a gap, so it proves where a bar ends, not that
        // it is unbroken.
        int last = 0;
        for (int c = first; c <= 80; ++c)
            if (cell(row, c).bg == bg) last = c;
        return last;
    }
};

// The plus signs fall on screen columns 5, 15 and so on to 65, so a bar of full length stops just
// before the last one.
const char *const kAxis = "+---------+---------+---------+---------+---------+---------+-----";

// Bars start at column 5 and grow by whole steps of 20,000, 40,000 or 80,000 on scales 1, 2 and 3:
// 600,000 on scale 1 is 30 steps, ending at 4 + 30 = 34. Scale 0 counts whole 20,000s and doubles
// them, so 250,000 gives 12, then 24, and ends at column 28, not 29.
TEST_F(FiveYearReport, BarLengthsFollowTheScaleAndStopAtColumnSixtyFour) {
    const struct {
        float scale, worth;
        int last; // 0: no bar cells behind the year number
    } cases[] = {
        {0, 250000, 28},  {0, 100000, 14},  {1, 1199999, 63}, {1, 1300000, 64}, {1, 600000, 34},
        {3, 2000000, 29}, {2, 2400000, 64}, {0, 600000, 64},  {0, 900000, 64}, // doubled, capped
        {0, 19999, 0},    {0, 20000, 0},    {0, 40000, 8},    {2, 0, 0},        {1, -50000, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " worth " << c.worth);
        reset_everything();
        new_game_values();
        gs.net_worth_history[5] = c.worth;
        show(5, c.scale);
        // Year 5 is the fifth bar: row 18, brown; " 5 " fills columns 5 to 7.
        EXPECT_EQ(text_at(18, 5, 3), " 5 ");
        EXPECT_EQ(cell(18, 5).bg, 6);
        EXPECT_EQ(cell(18, 7).bg, 6);
        int last = last_bar_column(18, 8, 6);
        // A bar ending at column 7 or before is hidden behind the year number, so the scan from
        // column 8 finds nothing.
        EXPECT_EQ(last, c.last <= 7 ? 0 : c.last);
        for (int col = 8; col <= last; ++col) EXPECT_EQ(cell(18, col).code, ' ');
    }
}

// The wider number takes column 8 as well but does not push the bar along: 250,000 ends at column
// 28 in both rows.
TEST_F(FiveYearReport, TheBarsOfTheSecondReportStartBehindTwoDigitYears) {
    for (int y = 6; y <= 10; ++y) gs.net_worth_history[y] = 250000;
    show(10, 0);
    EXPECT_EQ(text_at(2, 27, 23), "FOR YEARS 6 THROUGH 10 ");
    EXPECT_EQ(text_at(6, 5, 3), " 6 ");
    EXPECT_EQ(text_at(18, 5, 4), " 10 ");
    EXPECT_EQ(cell(18, 8).bg, 6);
    EXPECT_EQ(last_bar_column(18, 8, 6), 28);
    EXPECT_EQ(cell(18, 29).bg, 0);
    EXPECT_EQ(last_bar_column(6, 5, 3), 28);
}

TEST_F(FiveYearReport, EachYearHasItsRowAndColours) {
    const struct { int row, bg; } bars[] = {{6, 3}, {9, 4}, {12, 2}, {15, 7}, {18, 6}};
    for (int y = 11; y <= 15; ++y) gs.net_worth_history[y] = 100000;
    for (int monitor = 0; monitor <= 1; ++monitor) {
        SCOPED_TRACE(monitor ? "colour" : "monochrome");
        show(15, 0, monitor);
        EXPECT_EQ(text_at(1, 23, 29), "FIVE YEAR REPORT OF NET WORTH");
        EXPECT_EQ(text_at(2, 27, 24), "FOR YEARS 11 THROUGH 15 ");
        for (int b = 0; b < 5; ++b) {
            SCOPED_TRACE(b);
            int row = bars[b].row;
            // append rather than "text" + std::string: GCC 12 warns falsely (-Wrestrict) on that at
            // -O3.
            EXPECT_EQ(text_at(row, 5, 4), std::string(" ").append(std::to_string(11 + b)) + " ");
            // The start of the year number, its last column, and the bar's last column for 100,000
            // on scale 0: five steps doubled, 4 + 10 = 14.
            for (int col : {5, 8, 14}) {
                EXPECT_EQ(cell(row, col).fg, monitor ? 15 : 0);
                EXPECT_EQ(cell(row, col).bg, monitor ? bars[b].bg : 7);
            }
            EXPECT_EQ(cell(row, 15).bg, 0);
            // A bar is one row high.
            EXPECT_EQ(cell(row + 1, 8).bg, 0);
        }
        EXPECT_EQ(cell(1, 23).fg, monitor ? 15 : 7);
        EXPECT_EQ(screen.border, 0);
    }
}

TEST_F(FiveYearReport, TheAxisAndLabelsOfEachScale) {
    const struct {
        float scale;
        const char *labels;
    } cases[] = {
        {0, "0        100       200       300       400       500       600   (thousands)"},
        // Scale 1 ends with its second form, "1,000" one column to the left.
        {1, "0        200       400       600       800     1,000      1,200  (thousands)"},
        {2, "0        400       800      1,200     1,600     2,000     2,400  (thousands)"},
        {3, "0        800      1,600     2,400     3,200     4,000     4,800  (thousands)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        show(5, c.scale);
        EXPECT_EQ(row_text(21), "    " + std::string(kAxis) + std::string(10, ' '));
        EXPECT_EQ(text_at(22, 5, 76), c.labels);
        EXPECT_EQ(text_at(22, 1, 4), "    ");
        // The labels fill row 22 up to column 80, and nothing may spill onto the next row.
        EXPECT_EQ(row_trimmed(23), "");
    }
}

// The message has its own colour, but the screen's colours must be back to normal afterwards for
// whatever is written next.
TEST_F(FiveYearReport, ItEndsWithTheMessageOnRowTwentyFive) {
    for (int monitor = 0; monitor <= 1; ++monitor) {
        show(5, 0, monitor);
        EXPECT_EQ(text_at(25, 28, 24), "PROCESSING, PLEASE WAIT ");
        EXPECT_EQ(cell(25, 28).fg, monitor ? 4 : 7);
        EXPECT_EQ(screen.fg, monitor ? 15 : 7);
        EXPECT_EQ(screen.bg, 0);
    }
}

} // namespace
} // namespace cap::test
