// SPDX-License-Identifier: MIT
#include <cmath>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "economy/climate.h"
#include "economy_support.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// Checks one climate step and the closing of a year through the shared state `gs` and the test
// screen. The climate tests search for a generator state and clock whose predicted draws fit the
// case, then run advance_climate() from there and compare names, factors, certainty and rates. The
// prediction repeats the step's own order of reseeds, so changing that order upsets the searches
// as well as the results. The year tests queue keys, run close_year() and use its outcome to tell
// a wait for a further key from a return or the end of the program.
class Climate : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        new_game_values();
    }
};

// What the generator gives the first four steps of the climate step at a
// fixed clock: the move test, the direction (when it moves) and the certainty.
struct ClimateDraws {
    // From 0 to 99; the climate moves when this is at least the certainty held before the step.
    int r;
    bool moves;
    // Above 0.5 is forward. Stays 0 when the climate does not move, since that draw is then
    // skipped.
    float u;
    // The raw percentage; the step itself turns a 0 into 1.
    int certainty;
};

// draws_after_reseed leaves the generator where its draw ended, so handing random_state to the
// next call continues the chain. The certainty is therefore the third draw of a step that moves
// and the second of one that stays. The generator and clock are overwritten here.
ClimateDraws climate_draws(std::uint32_t state, double clock, float certainty_before) {
    ClimateDraws d{};
    auto first = draws_after_reseed(state, clock, 1);
    d.r = percent(first[0]);
    d.moves = d.r >= certainty_before;
    if (d.moves) d.u = draws_after_reseed(random_state, clock, 1)[0];
    d.certainty = percent(draws_after_reseed(random_state, clock, 1)[0]);
    return d;
}

// find_start puts the matching state and clock back after the trial draws, so nothing may draw or
// reseed before the step under test. certainty_before must equal gs.forecast_certainty at that
// step, or the predicted move, and with it the place of the certainty's draw, can be wrong.
void find_climate_start(float certainty_before,
                        const std::function<bool(const ClimateDraws &)> &wanted) {
    find_start([&](std::uint32_t state, double clock) {
        return wanted(climate_draws(state, clock, certainty_before));
    });
}

TEST_F(Climate, RateTextsAreCutToFiveCharactersAndReadBack) {
    const struct {
        float prime;
        float d;
        const char *prime_text;
        float prime_rate;
        const char *mm_text;
        float mm_rate;
    } cases[] = {
        {12.3456f, 1, " 12.3", 12.3f, " 11.3", 11.3f}, // h 1234: 11.32 from the hundredths
        {13.0f, 1, " 13", 13, " 11.9", 11.9f},         {9.37f, 50, " 9.37", 9.37f, " 7.37", 7.37f},
        {4.0f, 99, " 4", 4, " 1.02", 1.02f}, // the lowest rates
        {16.999f, 1, " 16.9", 16.9f, " 15.9", 15.9f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prime);
        set_rate_texts(c.prime, c.d);
        EXPECT_EQ(gs.prime_rate_text, c.prime_text);
        EXPECT_EQ(gs.prime_rate, c.prime_rate);
        EXPECT_EQ(gs.money_market_text, c.mm_text);
        EXPECT_EQ(gs.money_market_rate, c.mm_rate);
    }
}

// A draw equal to the certainty already moves: at 50, 49 stays and 50 moves. The direction can be
// left open because both ways lead out of the equilibrium a new game starts in.
TEST_F(Climate, TheClimateMovesWhenTheDrawReachesTheCertainty) {
    const struct {
        float certainty;
        int r;
        bool moves;
    } cases[] = {{99, 98, false}, {99, 99, true},  {1, 0, false},
                 {1, 1, true},    {50, 49, false}, {50, 50, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "certainty " << c.certainty << " r " << c.r);
        reset_everything();
        new_game_values();
        gs.forecast_certainty = c.certainty;
        find_climate_start(c.certainty, [&](const ClimateDraws &d) { return d.r == c.r; });
        advance_climate();
        EXPECT_EQ(gs.climate != "EQUILIBRIUM", c.moves) << gs.climate;
    }
}

// The names are those after the step, not those of the starting phase: from phase 5 forward leads
// to DEPRESSION and backward to EQUILIBRIUM. Phase 1 leads to EQUILIBRIUM both ways.
TEST_F(Climate, TheCycleMovesForwardOrBackward) {
    const struct {
        float phase;
        const char *forward;
        const char *backward;
    } table[] = {
        {1, "EQUILIBRIUM", "EQUILIBRIUM"}, {3, "RECESSION", "EXPANSION"},
        {5, "DEPRESSION", "EQUILIBRIUM"},  {7, "RECOVERY", "RECESSION"},
        {9, "EXPANSION", "DEPRESSION"},
    };
    const struct {
        float phase;
        float factor;
    } factors[] = {{1, 1.0f}, {3, 1.05f}, {5, 1.1f}, {7, 1.2f}, {9, 1.1f}};
    // Looks up the factor of the phase reached. A phase outside the table gives 0, which matches
    // no listed factor, so the comparison fails.
    auto factor_of = [&](float phase) {
        for (const auto &f : factors)
            if (f.phase == phase) return f.factor;
        return 0.0f;
    };
    for (const auto &t : table) {
        for (bool forward : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "phase " << t.phase << (forward ? " forward" : " backward"));
            reset_everything();
            new_game_values();
            gs.climate_phase = t.phase;
            // With a certainty of 1 a draw from 1 to 99 moves, which leaves the search free to
            // pick the direction.
            gs.forecast_certainty = 1;
            find_climate_start(
                1, [&](const ClimateDraws &d) { return d.moves && (d.u > 0.5f) == forward; });
            advance_climate();
            EXPECT_EQ(gs.climate, forward ? t.forward : t.backward);
            EXPECT_EQ(gs.climate_factor, factor_of(gs.climate_phase));
        }
    }
}

TEST_F(Climate, ANameAndFactorAreSetAlsoWhenTheClimateStays) {
    gs.climate_phase = 7;
    gs.climate = "EQUILIBRIUM"; // as after loading: the phase is not saved
    gs.forecast_certainty = 99;
    find_climate_start(99, [](const ClimateDraws &d) { return !d.moves; });
    advance_climate();
    EXPECT_EQ(gs.climate, "DEPRESSION");
    EXPECT_EQ(gs.climate_factor, 1.2f);
}

// Both searches look at the raw draw. The first counts on a new game starting with a certainty of
// 50; the second has to set it again because the first step left 1.
TEST_F(Climate, TheCertaintyIsDrawnAnewAndNeverZero) {
    find_climate_start(50, [](const ClimateDraws &d) { return d.certainty == 0; });
    advance_climate();
    EXPECT_EQ(gs.forecast_certainty, 1);
    gs.forecast_certainty = 50;
    find_climate_start(50, [](const ClimateDraws &d) { return d.certainty == 73; });
    advance_climate();
    EXPECT_EQ(gs.forecast_certainty, 73);
}

// The prime rate's range by climate and certainty: 49 or less the low range.
TEST_F(Climate, ThePrimeRateRangeFollowsClimateAndCertainty) {
    const struct {
        float phase;
        float high_low, high_high, low_low, low_high;
    } ranges[] = {
        {1, 13, 17, 11, 13},   {3, 8.5f, 10, 7, 8.5f}, {5, 10.5f, 12, 9, 10.5f},
        {7, 5.5f, 7, 4, 5.5f}, {9, 7, 9, 5, 7},
    };
    for (const auto &range : ranges) {
        for (int certainty : {49, 50, 1, 99}) {
            SCOPED_TRACE(testing::Message()
                         << "phase " << range.phase << " certainty " << certainty);
            reset_everything();
            new_game_values();
            gs.climate_phase = range.phase;
            // At 99 nearly any draw keeps the climate where it is, so the rates belong to the
            // phase set above. The new certainty, not this one, selects the range.
            gs.forecast_certainty = 99;
            find_climate_start(
                99, [&](const ClimateDraws &d) { return !d.moves && d.certainty == certainty; });
            advance_climate();
            ASSERT_EQ(gs.forecast_certainty, certainty);
            bool low = certainty <= 49;
            EXPECT_GE(gs.prime_rate, low ? range.low_low : range.high_low);
            EXPECT_LT(gs.prime_rate, low ? range.low_high : range.high_high);
            EXPECT_LE(gs.prime_rate_text.size(), 5u);
            EXPECT_EQ(gs.prime_rate, static_cast<float>(text_to_number(gs.prime_rate_text)));
            EXPECT_EQ(gs.money_market_rate,
                      static_cast<float>(text_to_number(gs.money_market_text)));
            // 1.02 to 2.98 below the hundredths; the cut text of each loses up to 0.1.
            EXPECT_LE(gs.money_market_rate, gs.prime_rate + 0.1f - 1.02f + 0.001f);
            // For example, 14.00 less 2.98 is 11.02, cut to 11.0, which lies below the plain
            // difference; the last 0.001 allows for float rounding.
            EXPECT_GE(gs.money_market_rate, gs.prime_rate - 2.98f - 0.1f - 0.001f);
        }
    }
}

// The move test, the direction and the certainty each follow a reseed; the
// prime rate (one draw, or two with a certainty of 49 or less) and the
// money-market spread follow the certainty's draw without one.
TEST_F(Climate, TheRatesAreDrawnRightAfterTheCertainty) {
    const struct {
        bool moves;
        bool low;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.moves ? "moves" : "stays")
                                        << (c.low ? ", low certainty" : ", high certainty"));
        reset_everything();
        new_game_values();
        find_climate_start(50, [&](const ClimateDraws &d) {
            return d.moves == c.moves && (d.certainty <= 49) == c.low;
        });
        // Starts after the search, whose own trial reseeds would otherwise be recorded too.
        DrawTrace trace;
        advance_climate();
        std::vector<int> expected = {1};
        if (c.moves) expected.push_back(1);
        // The certainty's draw, one or two for the prime rate and one for the spread: 1 + 1 + 1 =
        // 3, or 1 + 2 + 1 = 4.
        expected.push_back(c.low ? 4 : 3);
        EXPECT_EQ(trace.draws_after_each_reseed(), expected);
    }
}

class CloseYear : public Climate {};

TEST_F(CloseYear, TheMarkerGoesAndTheYearWaitsForAKey) {
    gs.year = 3;
    gs.progress_counter = 4;
    move_cursor(20, 4);
    write_text(std::string(1, '\x08'));
    EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(cell(20, 4).code, ' ');
    EXPECT_EQ(text_at(22, 28, 25), "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(screen.row, 22);
    EXPECT_EQ(screen.col, 54);
    EXPECT_EQ(gs.net_worth_history[2], 0); // recorded only after the key
}

TEST_F(CloseYear, WithoutAMarkerRowTwentyIsLeftAlone) {
    gs.year = 3;
    gs.progress_counter = 0;
    move_cursor(20, 1);
    write_text("X");
    EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(cell(20, 1).code, 'X');
}

// The prompt is cleared on this way out too, but neither the history nor the chart scale changes.
TEST_F(CloseYear, EscapeEndsTheProgramWithoutRecordingTheYear) {
    gs.year = 3;
    gs.net_worth = 623456;
    press({kEsc});
    EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::EndProgram);
    EXPECT_EQ(gs.net_worth_history[2], 0);
    EXPECT_EQ(gs.chart_scale, 0);
    EXPECT_EQ(row_trimmed(22), "");
}

// The neighbouring entry must stay 0, which catches a year stored one place too far.
TEST_F(CloseYear, AKeyRecordsTheYearAndClearsTheScreen) {
    for (int monitor = 0; monitor <= 1; ++monitor) {
        reset_everything();
        new_game_values();
        gs.colour_monitor = static_cast<float>(monitor);
        gs.year = 4;
        gs.net_worth = 123456;
        press({"x"});
        EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::Returned);
        EXPECT_EQ(gs.net_worth_history[3], 123456);
        EXPECT_EQ(gs.net_worth_history[4], 0);
        EXPECT_EQ(row_trimmed(22), "");
        EXPECT_EQ(cell(1, 1).bg, monitor ? 1 : 0);
        EXPECT_EQ(screen.fg, monitor ? 15 : 7);
        EXPECT_EQ(screen.border, monitor ? 1 : 0);
    }
}

// These would be entries 0 and 21; the closed years recorded run up to 20.
TEST_F(CloseYear, AYearOutsideTheHistoryIsNotRecorded) {
    for (float year : {1.0f, 22.0f}) {
        reset_everything();
        new_game_values();
        gs.year = year;
        press({"x"});
        EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::Returned);
        for (float v : gs.net_worth_history) EXPECT_EQ(v, 0);
    }
}

// Up to 500,000 the old scale stays, even 2. Above that the worth alone decides, so 3 can drop to
// 1 at 600,000. The limits belong to the lower scale: 1,000,000 gives 1 and 1,000,001 gives 2.
TEST_F(CloseYear, TheChartScaleFollowsTheNetWorth) {
    const struct {
        float before, net_worth, after;
    } cases[] = {
        {0, 500000, 0},  {2, 500000, 2},  {0, 500001, 1},  {3, 600000, 1}, {0, 1000000, 1},
        {0, 1000001, 2}, {0, 2000000, 2}, {0, 2000001, 3}, {1, -5, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.net_worth);
        reset_everything();
        new_game_values();
        gs.year = 3;
        gs.chart_scale = c.before;
        gs.net_worth = c.net_worth;
        press({"x"});
        ASSERT_EQ(run([] { close_year(); }).outcome, Outcome::Returned);
        EXPECT_EQ(gs.chart_scale, c.after);
    }
}

// The single key answers the first prompt; the script then ends at the report's own wait, with the
// chart still on the screen.
TEST_F(CloseYear, AfterYearFiveTheReportWaitsOnRowTwentyFive) {
    gs.year = 6;
    gs.net_worth = 250000;
    press({"x"});
    EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(1, 23, 29), "FIVE YEAR REPORT OF NET WORTH");
    EXPECT_EQ(text_at(25, 28, 25), "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(screen.row, 25);
    EXPECT_EQ(screen.col, 54);
    EXPECT_EQ(gs.net_worth_history[5], 250000);
    EXPECT_EQ(cell(18, 28).bg, 7); // the year's bar, monochrome
}

// The scale has to be updated before the report draws: on the old scale 0 this bar would run to
// column 64.
TEST_F(CloseYear, TheReportUsesTheScaleSetByTheYearJustClosed) {
    gs.year = 6;
    gs.net_worth = 600000;
    press({"x"});
    EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(gs.chart_scale, 1);
    EXPECT_EQ(text_at(22, 5, 76),
              "0        200       400       600       800     1,000      1,200  (thousands)");
    EXPECT_EQ(cell(18, 34).bg, 7); // 600,000 on the single scale ends at column 34
    EXPECT_EQ(cell(18, 35).bg, 0);
}

TEST_F(CloseYear, TheReportIsLeftWithAKeyOrEscape) {
    gs.year = 11;
    press({"x", "y"});
    EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::Returned);
    EXPECT_EQ(row_trimmed(1), "");

    gs.year = 16;
    press({"x", kEsc});
    EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::EndProgram);
    EXPECT_EQ(row_trimmed(1), "");
}

// They close years 4, 6 and 19, none a multiple of five. A second wait would give ScriptEnded
// instead of Returned.
TEST_F(CloseYear, OtherYearsNeedOneKeyOnly) {
    for (float year : {5.0f, 7.0f, 20.0f}) {
        gs.year = year;
        press({"x"});
        EXPECT_EQ(run([] { close_year(); }).outcome, Outcome::Returned);
    }
}

// Year 20 is a multiple of five as well, but the summary takes the place of the five-year report.
// The worth is recorded before that.
TEST_F(CloseYear, AfterYearTwentyTheFinalSummaryTakesOver) {
    gs.year = 21;
    gs.net_worth = 777777;
    press({"x"});
    auto result = run([] { close_year(); });
    EXPECT_NE(result.outcome, Outcome::Returned);
    EXPECT_EQ(gs.net_worth_history[20], 777777);
    EXPECT_NE(text_at(1, 23, 29), "FIVE YEAR REPORT OF NET WORTH");
}

} // namespace
} // namespace cap::test
