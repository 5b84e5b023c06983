// SPDX-License-Identifier: MIT
#include <cmath>
#include <string>
#include <vector>

#include "economy/cash_shortfall.h"
#include "economy_support.h"
#include "platform/services.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// What row 22 showed while each note of the warning sounded.
struct Heard {
    // In hertz, 0 for a rest.
    double frequency;
    std::string left, right;
    // The first cell of the left message, kept for its colours.
    Cell left_cell;
};
// Filled by tone_with_screen, which as a free function needs it outside the fixture. It only
// grows, so a test that plays several warnings clears it before each.
std::vector<Heard> heard;

// Stands in for the platform's tone. It still adds to the harness's tones, where the lengths are
// checked, and reads the screen at the moment of the note, since the messages are gone once the
// call returns.
void tone_with_screen(double frequency, double seconds) {
    tones.push_back({frequency, seconds});
    heard.push_back({frequency, text_at(22, 10, 17), text_at(22, 55, 17), cell(22, 10)});
}

class CashShortfall : public GameTest {
  protected:
    // The base class sets up first, and the tone hook goes in after it.
    void SetUp() override {
        GameTest::SetUp();
        new_game_values();
        heard.clear();
        platform.tone = tone_with_screen;
    }
    // Sets only the three fields the purchase check is tested with; the others keep the defaults
    // of OfferRecord.
    OfferRecord offer(float category, float down_payment, float price) {
        OfferRecord o;
        o.category = category;
        o.down_payment = down_payment;
        o.price = price;
        return o;
    }
};

// B lies seven semitones above E: 41.2034 * 2^(7/12) is about 61.735.
constexpr double kE0 = 41.2034; // E and B of the lowest octave
constexpr double kB0 = 61.7354;

// Expects heard and tones to hold exactly one warning, because both are read from index 0. The six
// entries are two tunes of three: rest, E, B and then rest, B, E.
void expect_warning_played() {
    ASSERT_EQ(heard.size(), 6u);
    const double expected[] = {0, kE0, kB0, 0, kB0, kE0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(heard[i].frequency, expected[i], 0.01);
        EXPECT_EQ(heard[i].left, "CASH REQUIRED !! ");
        EXPECT_EQ(heard[i].right, "CASH REQUIRED !! ");
    }
    // At 200 quarter notes a minute a quarter lasts 60 / 200 = 0.3 s and a whole note 1.2 s. A
    // fifth of that is 0.24 s, a half 0.6 s.
    EXPECT_NEAR(tones[0].seconds, 0.24, 1e-9); // the rest of P5 at tempo 200
    EXPECT_NEAR(tones[1].seconds, 0.6, 1e-9);  // half notes
    // Both messages are blanked afterwards.
    EXPECT_EQ(text_at(22, 10, 17), std::string(17, ' '));
    EXPECT_EQ(text_at(22, 55, 17), std::string(17, ' '));
}

TEST_F(CashShortfall, APurchaseNeedsItsDownPaymentOrPriceInCash) {
    // Category 1 is measured by its down payment, so 10000 - 12000 leaves -2000 and the price of
    // 60000 plays no part. The others need the full price: 10000 - 10001 leaves -1. Exactly 0 left
    // does not warn.
    const struct {
        const char *what;
        float category, down_payment, price, cash;
        bool warns;
        float left;
    } cases[] = {
        {"real estate short of its down payment", 1, 12000, 60000, 10000, true, -2000},
        {"real estate with exactly the down payment", 1, 10000, 60000, 10000, false, 0},
        {"a stock one dollar short", 2, 0, 10001, 10000, true, -1},
        {"oil and gas paid in full", 3, 0, 8000, 10000, false, 2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        tones.clear();
        gs.cash = c.cash;
        const OfferRecord o = offer(c.category, c.down_payment, c.price);
        // No case expects 0.5, so a result that was never assigned would be noticed.
        float left = 0.5f;
        ASSERT_EQ(run([&] { left = purchase_check(o); }).outcome, Outcome::Returned);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(gs.cash, c.cash) << "the check pays nothing";
        if (c.warns)
            expect_warning_played();
        else
            EXPECT_TRUE(heard.empty());
    }
}

TEST_F(CashShortfall, DecliningToSellWarnsOnlyWithNegativeCash) {
    gs.cash = -500;
    ASSERT_EQ(run([] { cash_shortfall_check(); }).outcome, Outcome::Returned);
    expect_warning_played();
    EXPECT_EQ(gs.cash, -500);

    heard.clear();
    // Zero is the boundary: only cash below it warns.
    gs.cash = 0;
    ASSERT_EQ(run([] { cash_shortfall_check(); }).outcome, Outcome::Returned);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CashShortfall, TheWarningColoursFitEachMonitor) {
    for (int monitor = 0; monitor <= 1; ++monitor) {
        SCOPED_TRACE(monitor ? "colour" : "monochrome");
        heard.clear();
        gs.colour_monitor = static_cast<float>(monitor);
        // With a price of 0 the check leaves -1 - 0 = -1, enough to bring the warning.
        gs.cash = -1;
        const OfferRecord o = offer(2, 0, 0);
        // Starts both passes with 15 on 1. The colour pass must come back to these colours, while
        // the monochrome pass must end with 7 on 0.
        set_colors(15, 1, 1);
        ASSERT_EQ(run([&] { purchase_check(o); }).outcome, Outcome::Returned);
        // Without this count the loop below would pass even if no note had sounded.
        ASSERT_EQ(heard.size(), 6u);
        for (const auto &h : heard) {
            EXPECT_EQ(h.left_cell.fg, monitor ? 10 : 0);
            EXPECT_EQ(h.left_cell.bg, monitor ? 1 : 7);
        }
        // Colour: light green on blue blanks match the blue screen.
        EXPECT_EQ(cell(22, 10).fg, monitor ? 10 : 7);
        EXPECT_EQ(cell(22, 10).bg, monitor ? 1 : 0);
        // Column 71 is the last of the right message, 55 + 17 - 1, so the blanks must reach its
        // end.
        EXPECT_EQ(cell(22, 71).bg, monitor ? 1 : 0);
        EXPECT_EQ(screen.fg, monitor ? 15 : 7);
        EXPECT_EQ(screen.bg, monitor ? 1 : 0);
    }
}

// Row 22 each time the screen is shown during the warning: at each tune and
// at each short pause.
std::vector<std::pair<std::string, Cell>> shown;
// Joins both messages into one string, so that a single comparison covers the two sides.
void present_row_22() {
    shown.push_back({text_at(22, 10, 17) + "|" + text_at(22, 55, 17), cell(22, 10)});
}

TEST_F(CashShortfall, TheMessagesFlashTwiceOnEitherMonitor) {
    const std::string message = "CASH REQUIRED !! |CASH REQUIRED !! ";
    const std::string blanks = std::string(17, ' ') + "|" + std::string(17, ' ');
    for (int monitor = 0; monitor <= 1; ++monitor) {
        SCOPED_TRACE(monitor ? "colour" : "monochrome");
        shown.clear();
        platform.present = present_row_22;
        gs.colour_monitor = static_cast<float>(monitor);
        gs.cash = -1;
        ASSERT_EQ(run([] { cash_shortfall_check(); }).outcome, Outcome::Returned);
        // First tune and its pause, the blanks and their pause, second tune and its pause.
        const std::string expected[] = {message, message, blanks, message, message};
        // Each tune shows the messages twice, and the blanks between them are shown once: 2 + 1 +
        // 2 = 5.
        ASSERT_EQ(shown.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i].first, expected[i]);
            bool blank = expected[i] == blanks;
            // Colour: light green on blue throughout; monochrome: black on grey
            // for the messages, grey on black for the blanks.
            EXPECT_EQ(shown[i].second.fg, monitor ? 10 : blank ? 7 : 0);
            EXPECT_EQ(shown[i].second.bg, monitor ? 1 : blank ? 0 : 7);
        }
        // The last picture shown still has the messages, so the final blanking can only be seen on
        // the screen itself.
        EXPECT_EQ(text_at(22, 10, 17) + "|" + text_at(22, 55, 17), blanks);
    }
}

class Bankruptcy : public GameTest {};

std::vector<Cell> frames_shown; // the frame's corner each time the screen is shown
// Row 7, column 22 is the upper left corner of the frame.
void present_frame() {
    frames_shown.push_back(cell(7, 22));
}

TEST_F(Bankruptcy, TheFrameBlinksBeforeItTurnsSteady) {
    frames_shown.clear();
    platform.present = present_frame;
    // No key is scripted, so the run ends with ScriptEnded where bankruptcy() waits for one, and
    // the screen stays as it was at that moment.
    EXPECT_EQ(run([] { bankruptcy(); }).outcome, Outcome::ScriptEnded);
    ASSERT_FALSE(frames_shown.empty());
    // 18 is 2 + 16: adding 16 to a text colour makes it blink, and the same cell ends as plain 2.
    EXPECT_EQ(frames_shown.front().fg, 18);
    EXPECT_EQ(frames_shown.front().code, '$');
    EXPECT_EQ(cell(7, 22).fg, 2);
}

TEST_F(Bankruptcy, TheFramedScreenTurnsSteadyAndWaitsForAKey) {
    for (int monitor = 0; monitor <= 1; ++monitor) {
        SCOPED_TRACE(monitor ? "colour" : "monochrome");
        // Clears what the first pass left, or its screen could satisfy the checks of the second.
        reset_everything();
        gs.colour_monitor = static_cast<float>(monitor);
        set_colors(15, 1, 1);
        EXPECT_EQ(run([] { bankruptcy(); }).outcome, Outcome::ScriptEnded);

        const std::string edge(37, '$');
        // 2 + 33 + 2 = 37 characters, as wide as the edge, so the frame covers columns 22 to 58.
        const std::string side = "$$" + std::string(33, ' ') + "$$";
        EXPECT_EQ(text_at(7, 22, 37), edge);
        EXPECT_EQ(text_at(15, 22, 37), edge);
        for (int row = 8; row <= 14; ++row) {
            SCOPED_TRACE(row);
            std::string expected = side;
            // Offsets count from column 22: 35 - 22 = 13 here and 32 - 22 = 10 below. Each text
            // replaces as many blanks as it is long, so the row stays 37 wide.
            if (row == 10) expected.replace(13, 10, "BANKRUPTCY");
            if (row == 12) expected.replace(10, 16, "G-A-M-E  O-V-E-R");
            EXPECT_EQ(text_at(row, 22, 37), expected);
        }
        // Columns 21 and 59 lie just outside the frame and must be empty.
        EXPECT_EQ(text_at(7, 21, 1), " ");
        EXPECT_EQ(text_at(7, 59, 1), " ");
        EXPECT_EQ(text_at(10, 35, 10), "BANKRUPTCY");
        EXPECT_EQ(text_at(12, 32, 16), "G-A-M-E  O-V-E-R");
        // Two opposite corners, the inner column of the left side, and the first and last letters
        // of BANKRUPTCY.
        for (auto [row, col] : {std::pair{7, 22}, {15, 58}, {11, 23}, {10, 35}, {10, 44}}) {
            EXPECT_EQ(cell(row, col).fg, 2) << row << "," << col;
            EXPECT_EQ(cell(row, col).bg, 0);
        }
        EXPECT_EQ(cell(12, 32).fg, 15);
        EXPECT_EQ(cell(12, 47).fg, 15);
        EXPECT_EQ(cell(1, 1).bg, 0);
        EXPECT_EQ(screen.border, 0);
        EXPECT_EQ(text_at(21, 28, 25), "PRESS ANY KEY TO CONTINUE");
        EXPECT_EQ(screen.row, 21);
        // The prompt fills columns 28 to 52, so the cursor waits one column beyond the cell that
        // follows it.
        EXPECT_EQ(screen.col, 54);
    }
}

TEST_F(Bankruptcy, EscapeEndsTheProgramWithoutTheTable) {
    // The key is queued first, because bankruptcy() reads it during the run.
    press({kEsc});
    EXPECT_EQ(run([] { bankruptcy(); }).outcome, Outcome::EndProgram);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_trimmed(row), "") << row;
}

TEST_F(Bankruptcy, AnyOtherKeyLeadsToTheHighScoreTable) {
    press({"x"});
    auto result = run([] { bankruptcy(); });
    // Both endings are accepted: the game may go on to a new one, or ask for a further key that
    // the script does not have.
    EXPECT_TRUE(result.outcome == Outcome::NewGame || result.outcome == Outcome::ScriptEnded);
    EXPECT_NE(text_at(10, 35, 10), "BANKRUPTCY") << screen_dump();
}

} // namespace
} // namespace cap::test
