// SPDX-License-Identifier: MIT
#include <string>

#include "console/random.h"
#include "console/screen.h"
#include "events/wager.h"
#include "state/game_state.h"
#include "support/case_names.h"
#include "support/events_helpers.h"
#include "support/harness.h"

namespace cap {
namespace {

using namespace test;

// Checks the wager offered in place of an event: its tune, the offer on row 15, the question on
// row 18 and the change in cash. Each test sets gs.cash, queues the keys to be read and calls
// wager() through run(), which returns or reports that the keys ran out. Where the result matters,
// find_clock picks a time at which the draws for stake, odds, event and outcome come out as
// wanted. The fixture starts on a colour monitor with the colours an event line uses.
class Wager : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        gs.colour_monitor = 1;
        set_colors(11, 0, 1);
    }
};

// Below the limit wager() must leave no trace at all, not even a used random number, or later
// draws of the same year would change.
TEST_F(Wager, NothingHappensBelow100) {
    for (float cash : {99.0f, 0.0f, -5000.0f}) {
        SCOPED_TRACE(cash);
        gs.cash = cash;
        // Makes a reading of the clock visible: each one would add a second to clock_seconds.
        clock_step = 1;
        const double clock_before = clock_seconds;
        const std::uint32_t state_before = random_state;
        press({"Y", kEnter});
        ASSERT_EQ(run(wager).outcome, Outcome::Returned);
        EXPECT_TRUE(tones.empty());
        EXPECT_EQ(random_state, state_before);
        EXPECT_EQ(clock_seconds, clock_before) << "the clock was read";
        EXPECT_EQ(row_trimmed(15), "");
        EXPECT_EQ(row_trimmed(18), "");
        EXPECT_EQ(gs.cash, cash);
    }
}

// The lower limit itself counts as enough, next to 99 in the test above.
TEST_F(Wager, IsOfferedAtACashOfExactly100) {
    gs.cash = 100;
    press({"N", kEnter});
    ASSERT_EQ(run(wager).outcome, Outcome::Returned);
    EXPECT_FALSE(tones.empty());
    EXPECT_EQ(text_at(15, 7, 5), "WAGER");
    EXPECT_EQ(text_at(15, 18, 2), "$ ");
    EXPECT_EQ(gs.cash, 100);
}

TEST_F(Wager, PlaysItsTuneFirst) {
    gs.cash = 1000;
    press({"N", kEnter});
    ASSERT_EQ(run(wager).outcome, Outcome::Returned);
    // Pairs of frequency and length in timer ticks. There are 18.2 ticks to a second, so a length
    // of 3 lasts about 0.165 seconds.
    const Tone tune[] = {
        {163, 3}, {218, 3}, {275, 3}, {327, 3}, {12767, 0.3}, {327, 2},
        {0, 0.3}, {327, 2}, {0, 0.3}, {275, 3}, {0, 0.3},     {275, 2},
        {0, 0.3}, {275, 2}, {218, 3}, {275, 3}, {218, 3},     {163, 5},
    };
    ASSERT_EQ(tones.size(), std::size(tune));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].frequency, tune[i].frequency) << i;
        EXPECT_NEAR(tones[i].seconds, tune[i].seconds / 18.2, 1e-6) << i;
    }
}

enum class Result { Win, Loss, Declined };

struct WagerCase {
    float cash;
    // The stake is this percentage of cash: 4% of 50000 is 2000, and 2% of 61700 is 1234.
    int percentage;
    int odds;
    int event_draw; // floor(r × 10), -1 for any
    const char *answer;
    Result result;
    float cash_after;
    const char *offer;       // from column 18, nullptr to skip
    const char *result_line; // row 18 from column 30
};
void PrintTo(const WagerCase &c, std::ostream *os) {
    *os << c.answer << " at " << c.odds << " to 1, cash " << float_text(c.cash);
}

// A win pays stake times odds, so 2000 at 5 to 1 takes 50000 to 60000, while a loss costs the
// stake alone and leaves 48000. Small letters count as answers too, and declining leaves the cash
// as it was.
const WagerCase kCases[] = {
    {50000, 4, 5, -1, "Y", Result::Win, 60000, nullptr, "YOU WIN ...$ 10000 !!        "},
    {50000, 4, 5, -1, "y", Result::Loss, 48000, nullptr, "YOU LOSE.....$ 2000 !          "},
    {50000, 4, 5, -1, "N", Result::Declined, 50000, nullptr, "                         "},
    {61700, 2, 3, 3, "n", Result::Declined, 61700,
     "$ 1234 ..... 3 TO 1 ODDS......SUPER BOWL: COLTS VS GIANTS", "                         "},
    {30000, 5, 1, 0, "Y", Result::Win, 31500,
     "$ 1500 ..... 1 TO 1 ODDS......PHILLY VS MILWAUKEE (NBA)", "YOU WIN ...$ 1500 !!        "},
};

class WagerScenario : public Wager, public ::testing::WithParamInterface<WagerCase> {};

TEST_P(WagerScenario, StakeOddsAndResult) {
    const WagerCase &c = GetParam();
    gs.cash = c.cash;
    int event = 0;
    // Replays the draws in order: percentage 1 to 9, odds 1 to 5, event 0 to 9. An accepted wager
    // reseeds and draws once more from 0 to odds, and the top value wins, so 5 to 1 is won one
    // time in six. A declined one needs no further draw.
    find_clock(random_state, [&] {
        reseed_from_clock();
        if (random_below(9) + 1 != c.percentage || random_below(5) + 1 != c.odds) return false;
        event = random_below(10);
        if (c.event_draw >= 0 && event != c.event_draw) return false;
        if (c.result == Result::Declined) return true;
        reseed_from_clock();
        return (random_below(c.odds + 1) == c.odds) == (c.result == Result::Win);
    });
    press({c.answer, kEnter});
    ASSERT_EQ(run(wager).outcome, Outcome::Returned);

    EXPECT_EQ(gs.cash, c.cash_after);
    // Cases without a fixed offer build it from the event drawn. A draw of 0 stands for the tenth
    // row, index 9, and any other draw n for index n - 1.
    std::string offer = c.offer ? c.offer
                                : "$ 2000 ..... 5 TO 1 ODDS......" +
                                      wager_rows()[event == 0 ? 9 : event - 1].description;
    // One column more than the text is read, so leftovers directly behind the line would show up.
    EXPECT_EQ(text_at(15, 18, static_cast<int>(offer.size()) + 1), offer + " ") << screen_dump();
    const std::string line = c.result_line;
    EXPECT_EQ(text_at(18, 30, static_cast<int>(line.size()) + 1), line + " ") << screen_dump();
    EXPECT_EQ(bells, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WagerScenario, ::testing::ValuesIn(kCases), [](const auto &info) {
    const WagerCase &c = info.param;
    const char *result = c.result == Result::Win    ? "Win"
                         : c.result == Result::Loss ? "Loss"
                                                    : "Declined";
    // Keeps the answer's own letter case, which tells "Y" and "y" apart in the test names.
    return std::string(c.answer) + result + "At" + std::to_string(c.odds) + "To1";
});

// The first half lets the keys run out after one empty answer to look at the question waiting
// again. The second half goes on to a valid "N" and sees the wager end normally, with one bell for
// each empty answer.
TEST_F(Wager, EmptyAnswerBeepsAndAsksAgain) {
    gs.cash = 5000;
    press({kEnter});
    EXPECT_EQ(run(wager).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(text_at(18, 30, 19), "PLACE WAGER (Y/N) ?");
    // The question waits for its answer again, at its own place.
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.row, 18);
    // The question fills columns 30 to 48; one blank follows and the cursor waits in column 50.
    EXPECT_EQ(screen.col, 50);

    reset_everything();
    gs.colour_monitor = 1;
    gs.cash = 5000;
    press({kEnter, kEnter, "N", kEnter});
    EXPECT_EQ(run(wager).outcome, Outcome::Returned);
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(gs.cash, 5000);
    EXPECT_EQ(row_trimmed(18), "");
}

TEST_F(Wager, Colours) {
    struct Case {
        float colour_monitor;
        int banner[7];
        int offer, prompt;
    };
    const Case cases[] = {
        {1, {4, 15, 9, 14, 9, 15, 4}, 11, 10},
        {0, {7, 7, 7, 7, 7, 7, 7}, 7, 7},
    };
    // Columns 3 to 5 and 13 to 15 are the stars on either side, and 7 is the first letter of
    // "WAGER". The seven colours of a case stand in the same order.
    const int columns[7] = {3, 4, 5, 7, 13, 14, 15};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour_monitor);
        reset_everything();
        gs.colour_monitor = c.colour_monitor;
        gs.cash = 5000;
        set_colors(7, 0); // as the FORTUNET leaves them on a monochrome monitor
        // With no keys queued the run stops at the question, while banner, offer and prompt are
        // all still on the screen.
        ASSERT_EQ(run(wager).outcome, Outcome::ScriptEnded);
        EXPECT_EQ(text_at(15, 1, 17), "  *** WAGER ***  ");
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(cell(15, columns[i]).fg, c.banner[i]) << columns[i];
            EXPECT_EQ(cell(15, columns[i]).bg, 0);
        }
        EXPECT_EQ(cell(15, 11).fg, c.banner[3]); // all of "WAGER"
        EXPECT_EQ(cell(15, 18).fg, c.offer);
        EXPECT_EQ(cell(18, 30).fg, c.prompt);
        EXPECT_EQ(cell(18, 30).bg, 0);
        EXPECT_EQ(screen.border, c.colour_monitor == 1 ? 1 : 0);
    }
}

} // namespace
} // namespace cap
