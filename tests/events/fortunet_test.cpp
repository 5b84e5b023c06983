// SPDX-License-Identifier: MIT
#include <string>

#include "console/keyboard.h"
#include "console/random.h"
#include "events/fortunet.h"
#include "state/game_state.h"
#include "support/case_names.h"
#include "support/events_helpers.h"
#include "support/harness.h"

namespace cap {
namespace {

using namespace test;

// Runs the yearly FORTUNET screen and checks it against both the text on it and the cash it
// leaves. Tests fix the outcome by having find_clock look for a time of day whose draws, replayed
// in a lambda in the same order as the screen makes them, give the wanted events. The amounts are
// then read back from rows 7, 11 and 15 and compared with the change in gs.cash. Cash also decides
// whether a wager may replace the third event, so tests that do not want one keep it far below
// 100.
constexpr float kNoWager = -1000000; // cash too low to ever be wagered

// The low cash matters for every test that presses no keys: a wager would ask its question and end
// the run with ScriptEnded instead of Returned.
class Fortunet : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        gs.year = 3;
        gs.colour_monitor = 1;
        gs.cash = kNoWager;
        gs.net_worth = 200000;
    }
    // The signed amounts of the event lines on rows 7, 11 and 15.
    static float shown_total() {
        float total = 0;
        // A row without an event, such as row 15 when a wager took it, yields nothing and leaves
        // the total alone. Windfalls count as plus, losses as minus.
        for (int row : {7, 11, 15})
            if (auto e = shown_event(row)) total += e->windfall ? e->amount : -e->amount;
        return total;
    }
};

struct MonitorCase {
    float colour_monitor;
    float year;
    const char *banner;
};
// Found by GoogleTest through the type's namespace; a failing case is then reported in words
// rather than as raw bytes.
void PrintTo(const MonitorCase &c, std::ostream *os) {
    *os << (c.colour_monitor != 0 ? "colour" : "monochrome") << ", year " << float_text(c.year);
}

class FortunetScreen : public Fortunet, public ::testing::WithParamInterface<MonitorCase> {};

// Colours of row 2 on a colour monitor, one hex digit a column.
const std::string kBannerColours =
    "4FFFFFFFF4F9F4FFFFFFFF4F9FFFFFFFF9FFFEEEEEEEFF9FFFFFFFF9F4FFFFFFFF"
    "4F9F4FFFFFFFF4";

// On a colour monitor each banner column has its own colour on black; on a monochrome one the
// whole row is black on white.
TEST_P(FortunetScreen, BannerRulesAndEventColours) {
    const MonitorCase &c = GetParam();
    gs.colour_monitor = c.colour_monitor;
    gs.year = c.year;
    ASSERT_EQ(run(fortunet).outcome, Outcome::Returned);

    const bool colour = c.colour_monitor == 1;
    EXPECT_EQ(row_text(2), c.banner) << screen_dump();
    for (int col = 1; col <= 80; ++col) {
        SCOPED_TRACE(col);
        // Columns count from 1 and the string from 0. The single character is read as a
        // hexadecimal digit, so F becomes 15.
        int fg = std::stoi(kBannerColours.substr(col - 1, 1), nullptr, 16);
        if (colour && c.year >= 10 && col == 45) fg = 15; // " *" writes over the number's blank
        EXPECT_EQ(cell(2, col).fg, colour ? fg : 0);
        EXPECT_EQ(cell(2, col).bg, colour ? 0 : 7);
    }
    for (int row : {4, 19}) {
        for (int col = 1; col <= 80; ++col) {
            // The rules are drawn on a monochrome monitor and stop at column 79. On a colour
            // monitor rows 4 and 19 must be blank.
            const bool ruled = !colour && col < 80;
            EXPECT_EQ(cell(row, col).code, ruled ? 205 : ' ') << row << "," << col;
            EXPECT_EQ(cell(row, col).fg, colour ? 15 : 7);
            EXPECT_EQ(cell(row, col).bg, 0);
        }
    }
    ASSERT_EQ(text_at(7, 6, 3), "A. ");
    ASSERT_EQ(text_at(11, 6, 3), "B. ");
    for (int row : {7, 11}) {
        EXPECT_EQ(cell(row, 6).fg, colour ? 11 : 7);
        EXPECT_EQ(cell(row, 6).bg, 0);
    }
    if (colour) {
        EXPECT_EQ(screen.border, 1);
        EXPECT_EQ(screen.fg, 15);
        EXPECT_EQ(screen.bg, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, FortunetScreen,
    ::testing::Values(
        MonitorCase{
            1, 3,
            "*FORTUNET*****FORTUNET***FORTUNET**  YEAR 3  **FORTUNET***FORTUNET*****FORTUNET*"},
        MonitorCase{
            0, 3,
            "*FORTUNET*****FORTUNET***FORTUNET**  YEAR 3  **FORTUNET***FORTUNET*****FORTUNET*"},
        MonitorCase{
            1, 12,
            "*FORTUNET*****FORTUNET***FORTUNET**  YEAR 12 **FORTUNET***FORTUNET*****FORTUNET*"},
        MonitorCase{
            0, 12,
            "*FORTUNET*****FORTUNET***FORTUNET**  YEAR 12 **FORTUNET***FORTUNET*****FORTUNET*"}),
    [](const auto &info) {
        // GoogleTest allows just letters, digits and underscores in these names and needs them to
        // be distinct, hence monitor and year joined without spaces.
        return std::string(info.param.colour_monitor != 0 ? "Colour" : "Monochrome") + "Year" +
               std::to_string(static_cast<int>(info.param.year));
    });

// The first draw picks a loss (anything but 1 of 0 to 2), the second row 13 of 36, the third the
// amount: 2500 + 150 × 21 = 5650.
TEST_F(Fortunet, GamblingLossLineAndCash) {
    find_clock(random_state, [] {
        reseed_from_clock();
        return random_below(3) != 1 && random_below(36) + 1 == 13 && random_below(76) == 21;
    });
    const float before = gs.cash;
    ASSERT_EQ(run(fortunet).outcome, Outcome::Returned);
    EXPECT_EQ(text_at(7, 1, 8), "     A. ");
    EXPECT_EQ(text_at(7, 9, 45), "GAMBLING LOSS......RENO/BLACKJACK.....$ 5650 ") << screen_dump();
    EXPECT_EQ(cell(7, 30).fg, 11);
    // The second and third lines are not pinned by the search, so the change in cash is compared
    // with whatever all shown lines add up to.
    EXPECT_EQ(gs.cash, before + shown_total());
}

// Every event draws its wager value, so the second event's draws come after
// the first event's four.
TEST_F(Fortunet, SecondEventFollowsTheFirstEventsDraws) {
    int first = 0, second = 0;
    find_clock(random_state, [&] {
        reseed_from_clock();
        if (random_below(3) == 1 || random_below(36) + 1 != 13) return false;
        first = random_below(76);
        // Stands for the first event's wager value. Its result is of no interest, but leaving it
        // out would shift the second event's draws by one.
        random_below(3);
        if (random_below(3) != 1 || random_below(12) + 1 != 12) return false;
        second = random_below(41);
        return true;
    });
    ASSERT_EQ(run(fortunet).outcome, Outcome::Returned);
    auto a = shown_event(7), b = shown_event(11);
    ASSERT_TRUE(a && b) << screen_dump();
    EXPECT_EQ(a->row->description, "GAMBLING LOSS");
    // The drawn steps run from 0 to 75 here and from 0 to 40 for the second event, so a loss of
    // 2500 to 13750 meets a windfall of 100 to 500.
    EXPECT_EQ(a->amount, 2500 + 150 * first);
    EXPECT_EQ(b->row->description, "2ND PLACE");
    EXPECT_EQ(b->amount, 100 + 10 * second);
}

// A draw equal to last_event_row moves on to the next row, so the same position does not come
// twice running. The ends are special: a loss moving from 34 to 35 returns to 34, and a windfall
// moving from 12 to 13 still shows the last row. The final two cases have no repeat and show the
// row drawn.
TEST_F(Fortunet, RepeatedPositionShowsTheNextRow) {
    struct Case {
        bool windfall;
        float last;
        int drawn;
        const char *shown;
    };
    const Case cases[] = {
        {false, 5, 5, "HOUSE FIRE"},       // row 6
        {false, 34, 34, "BACHELOR PARTY"}, // 35 goes back to 34
        {true, 12, 12, "2ND PLACE"},       // 13 reads the last row
        {false, 0, 36, "RELATIVE DEFAULTS ON LOAN"},
        {true, 3, 1, "RELATIVE'S ESTATE SETTLEMENT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        reset_everything();
        gs.colour_monitor = 1;
        gs.cash = kNoWager;
        find_clock(random_state, [&] {
            reseed_from_clock();
            const bool windfall = random_below(3) == 1;
            return windfall == c.windfall && random_below(windfall ? 12 : 36) + 1 == c.drawn;
        });
        // Has to follow reset_everything, which would otherwise wipe it before the run.
        gs.last_event_row = c.last;
        ASSERT_EQ(run(fortunet).outcome, Outcome::Returned);
        auto e = shown_event(7);
        ASSERT_TRUE(e) << screen_dump();
        EXPECT_EQ(e->row->description, c.shown);
        EXPECT_EQ(e->windfall, c.windfall);
    }
}

// Finds a time of day at which the third event becomes a wager (the draws do
// not depend on cash, so the same time serves with any cash).
double clock_with_wager() {
    for (int i = 0; i < 200; ++i) {
        reset_everything();
        gs.colour_monitor = 1;
        gs.cash = 1000000;
        clock_seconds = 20000 + i * 11.17;
        // Taken before the run, since reading the clock can move it on; the caller needs the time
        // at which the run began.
        double t = clock_seconds;
        // No keys are waiting, so a run that reaches the wager's question ends there with
        // ScriptEnded. A year of plain events returns.
        if (run(fortunet).outcome == Outcome::ScriptEnded) return t;
    }
    ADD_FAILURE() << "no wager in 200 years";
    return 0;
}

TEST_F(Fortunet, WagerTakesTheThirdEventsPlace) {
    const double t = clock_with_wager();
    // The search leaves behind the screen, tones and cash of its last run, so the state is cleared
    // before the same time is played again.
    reset_everything();
    gs.colour_monitor = 1;
    gs.cash = 1000000;
    clock_seconds = t;
    press({"N", kEnter});
    ASSERT_EQ(run(fortunet).outcome, Outcome::Returned);
    EXPECT_EQ(text_at(15, 7, 5), "WAGER") << screen_dump();
    EXPECT_FALSE(shown_event(15));
    EXPECT_EQ(text_at(18, 30, 25), std::string(25, ' '));
    EXPECT_FALSE(tones.empty());
    // Declining costs nothing: the two events on rows 7 and 11 account for the whole change.
    EXPECT_EQ(gs.cash, 1000000 + shown_total());
}

// The draws still choose a wager at this time, but with too little cash nothing takes its place:
// row 15 stays empty rather than showing a third event.
TEST_F(Fortunet, NoWagerWhenCashIsBelow100) {
    const double t = clock_with_wager();
    reset_everything();
    gs.colour_monitor = 1;
    gs.cash = kNoWager;
    clock_seconds = t;
    ASSERT_EQ(run(fortunet).outcome, Outcome::Returned);
    EXPECT_TRUE(shown_event(7));
    EXPECT_TRUE(shown_event(11));
    EXPECT_EQ(row_trimmed(15), "") << screen_dump();
    EXPECT_TRUE(tones.empty());
    EXPECT_EQ(gs.cash, kNoWager + shown_total());
}

// Over many years a third of the events are windfalls, and a third of the
// third events become wagers; every shown amount reaches cash.
TEST_F(Fortunet, ShareOfWindfallsAndWagers) {
    constexpr int kYears = 3000;
    int events = 0, windfalls = 0, wagers = 0;
    clock_step = 0.13;
    for (int i = 0; i < kYears; ++i) {
        clock_seconds = 1000 + i * 17.31;
        // Years without a wager leave their "N" unread. Clearing first keeps the queue from
        // growing over 3000 years.
        clear_keys();
        press({"N", kEnter});
        // A fresh amount each year keeps cash above the wager's limit and lets the check below
        // compare exact sums.
        gs.cash = 1000000;
        ASSERT_EQ(run(fortunet).outcome, Outcome::Returned);
        const bool wager = text_at(15, 7, 5) == "WAGER";
        wagers += wager;
        for (int row : {7, 11, 15}) {
            auto e = shown_event(row);
            if (row == 15 && wager) {
                ASSERT_FALSE(e);
                continue;
            }
            ASSERT_TRUE(e) << screen_dump();
            ++events;
            windfalls += e->windfall;
        }
        ASSERT_EQ(gs.cash, 1000000 + shown_total()) << screen_dump();
    }
    // Wager rows were skipped above, so the share is taken over real events, while the wagers
    // below are counted against years, each having one third event.
    EXPECT_NEAR(static_cast<double>(windfalls) / events, 1.0 / 3, 0.05);
    EXPECT_NEAR(static_cast<double>(wagers) / kYears, 1.0 / 3, 0.06);
}

} // namespace
} // namespace cap
