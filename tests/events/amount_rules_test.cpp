// SPDX-License-Identifier: MIT
#include <string>

#include "events/fortunet.h"
#include "events/wager.h"
#include "state/game_state.h"
#include "support/harness.h"

namespace cap {
namespace {

using test::GameTest;

// The largest value random_unit can return.
constexpr float kTop = 16777215.0f / 16777216.0f;

// The draw that makes floor(r × n) equal k.
float step_draw(int k, int n) {
    // The half aims at the middle of step k, so single-precision rounding cannot push floor to a
    // neighbour: k = 21 and n = 76 give 21.5 / 76, which times 76 is about 21.5, floor 21.
    return (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
}

struct AmountCase {
    const char *code;
    float draw;
    float amount;
    // True when the amount is added to cash, false when it is taken; the sign of the amount does
    // not tell.
    bool give;
};

class AmountRules : public GameTest {};

TEST_F(AmountRules, EachCodeOverItsRange) {
    // B2 moves in 16 steps of 2 per cent, here 4000 each, so step 3 gives 200 + 12000 = 12200.
    gs.net_worth = 200000;
    gs.cash = 12345;
    const AmountCase cases[] = {
        {"ZY1", 0, 5000, true},
        {"ZY1", kTop, 25000, true},
        {"ZY2", 0, 2000, true},
        {"ZY2", kTop, 15000, true},
        {"ZY3", 0, 100, true},
        {"ZY3", kTop, 500, true},
        {"A", 0, 500, false},
        {"A", kTop, 1160, false},
        {"B", 0, 2500, false},
        {"B", kTop, 13750, false},
        {"B", step_draw(21, 76), 5650, false},
        {"B1", 0, 1000, false},
        {"B1", kTop, 3970, false},
        // 200 plus 0 to 30 per cent of net worth.
        {"B2", 0, 200, false},
        {"B2", step_draw(3, 16), 12200, false},
        {"B2", kTop, 60200, false},
        {"C", 0.5f, 2469, false},
    };
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.draw));
        int draws = 0;
        // The lambda counts its calls, because C must use no random number and the other codes
        // exactly one; another count would shift the draws that follow.
        EventAmount a = event_amount(c.code, [&] {
            ++draws;
            return c.draw;
        });
        EXPECT_EQ(a.amount, c.amount);
        EXPECT_EQ(a.give, c.give);
        EXPECT_EQ(draws, std::string(c.code) == "C" ? 0 : 1);
    }
}

TEST_F(AmountRules, HouseFireRoundsItsSumToSinglePrecisionFirst) {
    // 15 × 1,118,486.625 + 10,000 is 16,787,299.375, held as 16,787,300: one dollar more.
    gs.net_worth = 1118486.625f;
    // A fiftieth of the held sum is 335746, while a fiftieth of the exact sum, 335745.9875, would
    // round down to 335745.
    EXPECT_EQ(event_amount("B2", [] { return kTop; }).amount, 335746);
}

TEST_F(AmountRules, BankFailureTakesAFifthRoundedDown) {
    struct Case {
        float cash, amount;
    };
    // Rounded down also below zero (floor, not truncation): a negative cash
    // gives a negative amount, which the event takes, so cash rises.
    for (Case c : {Case{12345, 2469}, Case{100, 20}, Case{4, 0}, Case{0, 0}, Case{-1234, -247},
                   Case{-4, -1}}) {
        gs.cash = c.cash;
        // 4 / 5 = 0.8 gives 0 but -4 / 5 = -0.8 gives -1; truncation would give 0 for both.
        EXPECT_EQ(event_amount("C", [] { return 0.0f; }).amount, c.amount) << c.cash;
    }
}

TEST_F(AmountRules, PositionStepsOnWhenItRepeats) {
    struct Case {
        float last;
        int drawn, shown;
    };
    // A draw equal to the last position moves one on, except 34, which stays. The result is not
    // capped to a table: 36 after 36 gives 37, which lookup_row has to handle.
    const Case cases[] = {
        {0, 1, 1},    {5, 5, 6},    {5, 6, 6},    {34, 34, 34}, {34, 35, 35},
        {35, 35, 36}, {12, 12, 13}, {36, 36, 37}, {6, 5, 5},
    };
    for (const Case &c : cases) {
        gs.last_event_row = c.last;
        EXPECT_EQ(event_position(c.drawn), c.shown) << c.last << " " << c.drawn;
        // The shown position is stored, not the drawn one, so once a repeated 5 has become 6,
        // another 5 is shown unchanged.
        EXPECT_EQ(gs.last_event_row, static_cast<float>(c.shown));
    }
}

TEST(WagerStake, IsAWholePercentageOfCash) {
    struct Case {
        float cash;
        int percentage;
        float stake;
    };
    // The fraction of a dollar is dropped: 7 per cent of 12345 is 864.15 and gives 864.
    const Case cases[] = {
        {50000, 4, 2000}, {100, 1, 1},     {199, 1, 1},
        {12345, 7, 864},  {100.99f, 9, 9}, {20000000, 9, 1800000},
    };
    for (const Case &c : cases) EXPECT_EQ(wager_stake(c.cash, c.percentage), c.stake) << c.cash;
}

} // namespace
} // namespace cap
