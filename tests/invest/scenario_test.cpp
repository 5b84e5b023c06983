// SPDX-License-Identifier: MIT
// A new game from the title screen to the year menu of year 2, played by a
// player who reads the screen at every key wait and answers from it: the
// purchases, a review, the FORTUNET, the year end, the climate prompt, a sale
// at the review of year 2 and the new offers of year 2.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "console/screen.h"
#include "invest/offers.h"
#include "platform/services.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// What was on screen at one key wait, and the game behind it.
struct Stop {
    // The label the player gave this wait; the tests look stops up by it, and the same label can
    // occur more than once, as "keep" does.
    std::string what;
    ScreenModel shown;
    GameState state;
};

// The player's memory between key waits. The callback returns after each answer, so whatever
// decides a later answer has to be kept here.
struct Player {
    std::vector<Stop> stops;
    int tried = 0; // year-1 offers chosen so far
    bool reviewed = false;
    int sales = 0;
    int answers = 0;
};
// Global because the callback that the platform calls takes no arguments. It outlives a single
// test, so SetUp replaces it before each run.
Player player;
// The answer to the monitor question.
std::string monitor_key = "2";

// Compares just as many columns as the text has, on the live screen, so whatever follows on the
// row does not matter.
bool shows(int row, int col, const std::string &text) {
    return text_at(row, col, static_cast<int>(text.size())) == text;
}

// The snapshot is taken before the keys are queued, so a stop holds the screen and the accounts as
// they were while the game waited, not what the answer led to.
void stop_and_press(const std::string &what, std::initializer_list<std::string> keys) {
    player.stops.push_back({what, screen, gs});
    press(keys);
}

// Called whenever the game waits for a key and none is queued.
void read_screen_and_answer() {
    // Guards against a game that keeps asking. A full run makes 15 or 16 stops, so 60 is never
    // reached on the expected path. The outcome is ScriptEnded here too, so it is the list of
    // stops that tells such a run from a complete one.
    if (++player.answers > 60) throw ScriptEnded{};
    if (shows(23, 26, "(press any key to continue)")) return stop_and_press("title", {" "});
    if (shows(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "))
        return stop_and_press("continue", {"N"});
    if (shows(17, 24, "  ENTER 1 OR 2")) return stop_and_press("monitor", {monitor_key});
    if (shows(23, 30, "ENTER SELECTION ?")) {
        // Choice 4 names the coming year, which tells the two menus apart. Any selection menu that
        // does not offer year 2 is taken as the end of the scenario: it is recorded without an
        // answer and the run is stopped.
        if (!shows(17, 10, "4. ADVANCE TO YEAR  2 ")) {
            player.stops.push_back({"menu 2", screen, gs});
            throw ScriptEnded{};
        }
        // Counts attempts, not purchases. An offer that is too dear leaves the menu up, and the
        // player then goes on to the next one instead of asking for the same offer again.
        if (player.tried < 3) {
            ++player.tried;
            const std::string k = std::to_string(player.tried);
            return stop_and_press("buy " + k, {k, kEnter});
        }
        // Set before the key is sent, so that the next visit to this menu falls through to the
        // advance. The year 1 menu is therefore answered five times: three offers, the review and
        // choice 4.
        if (!player.reviewed) {
            player.reviewed = true;
            return stop_and_press("review 1", {"5", kEnter});
        }
        return stop_and_press("advance", {"4", kEnter});
    }
    if (shows(18, 30, "PLACE WAGER (Y/N) ?")) return stop_and_press("wager", {"Y", kEnter});
    // The same question ends the review in both years. The player says yes only under the year 2
    // heading and only until a sale has been counted, which happens at the summary; the review
    // that follows the sale is then answered with "N".
    if (shows(22, 28, "SELL AN INVESTMENT (Y/N) ?")) {
        if (shows(1, 38, "YEAR 2 ") && player.sales == 0)
            return stop_and_press("sell", {"Y", kEnter});
        return stop_and_press("keep", {"N", kEnter});
    }
    if (shows(22, 28, "ENTER ITEM NUMBER")) return stop_and_press("item", {"1", kEnter});
    // This prompt stands at the same place on several screens. The summary is recognised by its
    // heading; of the others, one met before the sale is labelled as the climate prompt, and one
    // met after it as a review with nothing left, a label the expected order does not contain.
    if (shows(22, 28, "PRESS ANY KEY TO CONTINUE")) {
        if (shows(9, 32, "TRANSACTION SUMMARY")) {
            ++player.sales;
            return stop_and_press("summary", {" "});
        }
        return stop_and_press(player.sales == 0 ? "climate" : "nothing left", {" "});
    }
    // Stopping here keeps the run from waiting for an answer that nobody will give, and the dump
    // shows which screen was met.
    ADD_FAILURE() << "a screen the player does not know:\n" << screen_dump();
    throw ScriptEnded{};
}

// What one monitor answer should lead to: foreground and background of an offer's number while
// unbought, of the same number once bought, and of the risk label.
struct Colours {
    const char *monitor_key;
    int normal_fg, normal_bg, bought_fg, bought_bg, risk_fg, risk_bg;
};

// The whole game is played in SetUp, once for each test and monitor. The test bodies press
// nothing; they only examine the recorded stops.
class NewGameToYearTwo : public GameTest, public ::testing::WithParamInterface<Colours> {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The player, the monitor answer and the callback must all be in place before the run
        // starts, because the run asks the callback for its very first key.
        player = Player{};
        monitor_key = GetParam().monitor_key;
        platform.await_input = read_screen_and_answer;
        result = run_program_scripted();
    }
    // Finds the nth stop with this label. The count goes down only on a match, so at("keep", 2)
    // passes over the year 1 review and gives the one after the sale. On a miss the test is marked
    // as failed and goes on with the last stop.
    const Stop &at(const std::string &what, int nth = 1) const {
        for (const Stop &s : player.stops)
            if (s.what == what && --nth == 0) return s;
        ADD_FAILURE() << "the game never waited at " << what;
        return player.stops.back();
    }
    // Reads the recorded screen, unlike text_at, which reads the live one. Columns count from 1,
    // and a range running past the right edge gives a shorter string.
    static std::string text(const Stop &s, int row, int col, int length) {
        std::string t;
        for (int c = col; c < col + length && c <= kCols; ++c)
            t += static_cast<char>(s.shown.at(row, c).code);
        return t;
    }
    // Both end columns are included.
    static bool colours_at(const Stop &s, int row, int from, int to, int fg, int bg) {
        for (int c = from; c <= to; ++c)
            if (s.shown.at(row, c).fg != fg || s.shown.at(row, c).bg != bg) return false;
        return true;
    }
    // The first line of offer k's sentence, as the menu of that stop shows it.
    static std::string sentence(const Stop &s, int k) {
        // The offer functions are given only the offer's number and work on the global state. The
        // state of the stop is therefore put in its place for the call, and the state at the end
        // of the run is put back afterwards.
        GameState saved = gs;
        gs = s.state;
        std::string text = offer_sentence(load_offer(k));
        gs = saved;
        return text;
    }
    // Category 1 is bought on a loan, so only the down payment must be at hand; the other
    // categories need the full price.
    static float needed(const OfferRecord &o) { return o.category == 1 ? o.down_payment : o.price; }
    static float sum_of_accounts(const GameState &g) {
        return g.cash + g.real_estate + g.stocks_bonds + g.oil_gas - g.debt;
    }
    RunResult result;
};

TEST_P(NewGameToYearTwo, KeyWaitsComeInTheOrderOfTheYear) {
    // ScriptEnded is the good outcome: the player itself throws it at the year 2 menu.
    ASSERT_EQ(result.outcome, Outcome::ScriptEnded) << screen_dump();
    std::vector<std::string> order;
    for (const Stop &s : player.stops) order.push_back(s.what);
    std::vector<std::string> expected = {"title", "continue", "monitor", "buy 1",  "buy 2",
                                         "buy 3", "review 1", "keep",    "advance"};
    // The wager is not offered in every game. The nine stops before it are fixed, so index 9 is
    // the one place where it can appear, and it is accepted there or left out.
    if (order.size() > 9 && order[9] == "wager") expected.push_back("wager");
    for (const char *w : {"climate", "sell", "item", "summary", "keep", "menu 2"})
        expected.push_back(w);
    EXPECT_EQ(order, expected) << screen_dump();
}

TEST_P(NewGameToYearTwo, YearOneMenuAndPurchases) {
    const Colours &c = GetParam();
    const Stop &first = at("buy 1");
    EXPECT_EQ(first.state.year, 1);
    EXPECT_EQ(first.state.colour_monitor, c.monitor_key == std::string("2") ? 1 : 0);
    EXPECT_EQ(text(first, 2, 2, 8), " 105000 ");
    EXPECT_EQ(text(first, 17, 10, 22), "4. ADVANCE TO YEAR  2 ");
    EXPECT_EQ(text(first, 19, 10, 30), "5. REVIEW EXISTING INVESTMENTS");
    EXPECT_EQ(text(first, 21, 10, 29), "6. EXIT AND SAVE CURRENT GAME");
    EXPECT_EQ(text(first, 25, 3, 22), "ECON CLMT: EQUILIBRIUM");
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // The offers stand four rows apart, at rows 5, 9 and 13, each with its risk label two rows
        // lower.
        const int row = 4 * k + 1;
        EXPECT_EQ(text(first, row, 9, 3), " " + std::to_string(k) + ".");
        EXPECT_TRUE(colours_at(first, row, 9, 11, c.normal_fg, c.normal_bg));
        EXPECT_EQ(text(first, row, 13, 40), sentence(first, k).substr(0, 40));
        EXPECT_EQ(text(first, row + 2, 43, 5), "RISK:");
        EXPECT_TRUE(colours_at(first, row + 2, 43, 47, c.risk_fg, c.risk_bg));
    }

    // Each offer is bought when the cash before it covers what it needs.
    float cash = 105000, debt = 0, totals = 0;
    std::vector<std::string> names;
    for (int k = 1; k <= 3; ++k) {
        const OfferRecord &o = first.state.offer_records[k];
        // Cash may fall to exactly 0. The running cash is used, so an early purchase can make a
        // later offer too dear.
        const bool affordable = cash - needed(o) >= 0;
        EXPECT_EQ(at("review 1").state.bought[k], affordable ? 1 : 0) << k;
        if (!affordable) continue;
        cash -= o.down_payment;
        debt += o.loan;
        // The holding is entered at its market value, not at the price paid, so buying below
        // market value raises the net worth at once.
        totals += o.market_value;
        names.push_back(o.name);
    }
    const Stop &bought = at("review 1");
    const GameState &g = bought.state;
    // The sale in year 2 removes one holding, and at least one more must remain for the review to
    // ask its question again.
    ASSERT_GE(names.size(), 2u) << "the scenario needs two holdings";
    ASSERT_EQ(g.slot_count, static_cast<float>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Slots are numbered from 1 while the list of names starts at 0. A refused offer takes no
        // slot, so the slots follow the order of the purchases and not the offer numbers.
        EXPECT_EQ(g.slots[i + 1][kName], names[i]);
        EXPECT_EQ(g.slots[i + 1][kLiquidity], " 93");
        EXPECT_EQ(g.slots[i + 1][kYearBought], " 1");
    }
    EXPECT_EQ(g.cash, cash);
    EXPECT_EQ(g.debt, debt);
    // The three accounts are added together because the offers are drawn by the game and their
    // categories are not fixed here.
    EXPECT_EQ(g.real_estate + g.stocks_bonds + g.oil_gas, totals);
    EXPECT_EQ(g.net_worth, sum_of_accounts(g));
    EXPECT_EQ(text(bought, 2, 2, static_cast<int>(number_to_text(cash).size())),
              number_to_text(cash));
    for (int k = 1; k <= 3; ++k) {
        const bool marked = g.bought[k] != 0;
        EXPECT_TRUE(colours_at(bought, 4 * k + 1, 9, 11, marked ? c.bought_fg : c.normal_fg,
                               marked ? c.bought_bg : c.normal_bg))
            << k;
    }
}

TEST_P(NewGameToYearTwo, ReviewInYearOneAndBackToTheSameOffers) {
    const Colours &c = GetParam();
    const Stop &review = at("keep");
    const GameState &g = review.state;
    EXPECT_EQ(text(review, 1, 38, 7), "YEAR 1 ");
    EXPECT_EQ(text(review, 6, 4, 4), "ITEM");
    // Item i stands on row 6 + 2i, so the first two are on rows 8 and 10.
    for (int i = 1; i <= static_cast<int>(g.slot_count); ++i) {
        EXPECT_EQ(text(review, 6 + 2 * i, 4, 3), " " + std::to_string(i) + " ");
        EXPECT_EQ(text(review, 6 + 2 * i, 11, static_cast<int>(g.slots[i][kName].size())),
                  g.slots[i][kName]);
        EXPECT_EQ(text(review, 6 + 2 * i, 38, 4), " 93%");
    }

    // The same menu just before and just after the review. The text comparison covers the rows of
    // all three offers but is blind to colour, so the marks are checked separately below.
    const Stop &before = at("review 1");
    const Stop &back = at("advance");
    EXPECT_EQ(back.state.offers_made, 1);
    for (int row = 5; row <= 15; ++row)
        EXPECT_EQ(text(back, row, 1, 80), text(before, row, 1, 80)) << "row " << row;
    for (int k = 1; k <= 3; ++k) {
        const bool marked = back.state.bought[k] != 0;
        EXPECT_EQ(marked, before.state.bought[k] != 0);
        EXPECT_TRUE(colours_at(back, 4 * k + 1, 9, 11, marked ? c.bought_fg : c.normal_fg,
                               marked ? c.bought_bg : c.normal_bg))
            << k;
    }
}

TEST_P(NewGameToYearTwo, FortunetAndTheClimatePrompt) {
    const Stop &climate = at("climate");
    EXPECT_EQ(text(climate, 2, 2, 8), "FORTUNET");
    EXPECT_EQ(text(climate, 2, 38, 7), "YEAR 1 ");
    EXPECT_EQ(text(climate, 7, 6, 3), "A. ");
    EXPECT_EQ(text(climate, 11, 6, 3), "B. ");
    const bool third_event = text(climate, 15, 6, 3) == "C. ";
    const bool wager = text(climate, 15, 7, 5) == "WAGER";
    // Row 15 holds either a third event or the wager, and exactly one of them; on two bools, != is
    // true only when they differ.
    EXPECT_TRUE(third_event != wager) << text(climate, 15, 1, 80);
    EXPECT_EQ(wager, player.stops.size() > 9 && player.stops[9].what == "wager");
    EXPECT_EQ(text(climate, 22, 28, 25), "PRESS ANY KEY TO CONTINUE");
    // The year has already moved on at this prompt, although the heading still reads year 1.
    EXPECT_EQ(climate.state.year, 2);
    EXPECT_EQ(climate.state.net_worth, sum_of_accounts(climate.state));
    // The purchase marks are now stale and the offers of year 1 are given up, so the next menu has
    // to clear the first and make new ones.
    EXPECT_EQ(climate.state.bought_marks_valid, 0);
    EXPECT_EQ(climate.state.offers_made, 0);
}

TEST_P(NewGameToYearTwo, ReviewOfYearTwoAndTheSaleOfItemOne) {
    const Stop &review = at("sell");
    const GameState &g = review.state;
    EXPECT_EQ(text(review, 1, 38, 7), "YEAR 2 ");
    EXPECT_EQ(text(review, 3, 4, 4), "CASH");
    // Entry 1 of the history is the net worth that year 1 closed with, the same figure the state
    // held at the climate prompt.
    EXPECT_NEAR(g.net_worth_history[1], at("climate").state.net_worth, 1);
    const int held = static_cast<int>(g.slot_count);
    ASSERT_GE(held, 2);
    for (int i = 1; i <= held; ++i) {
        SCOPED_TRACE(i);
        const float category = static_cast<float>(text_to_number(g.slots[i][kCategory]));
        const float liquidity = static_cast<float>(text_to_number(g.slots[i][kLiquidity]));
        // Each holding was bought at 93. By this review the figure depends on the category: one of
        // three values for category 1, a fixed one for the others.
        if (category == 1)
            EXPECT_TRUE(liquidity == 94 || liquidity == 90 || liquidity == 85) << liquidity;
        else
            EXPECT_EQ(liquidity, category == 2 ? 97 : 80);
        EXPECT_EQ(text(review, 6 + 2 * i, 38, 4), number_to_text(liquidity) + "%");
        EXPECT_EQ(text(review, 6 + 2 * i, 11, static_cast<int>(g.slots[i][kName].size())),
                  g.slots[i][kName]);
    }

    // The sale of item 1 at its market value cut by its liquidity.
    const GameState &before = at("item").state;
    const auto &sold = before.slots[1];
    const double market_value = text_to_number(sold[kMarketValue]);
    const float debt_owed = static_cast<float>(text_to_number(sold[kDebtOwed]));
    const float category = static_cast<float>(text_to_number(sold[kCategory]));
    // Fractions of a dollar are dropped. A market value of 12345 at a liquidity of 97 gives
    // 11974.65, so the price is 11974.
    const float price =
        static_cast<float>(std::floor(market_value * text_to_number(sold[kLiquidity]) / 100.0));
    const Stop &summary = at("summary");
    const GameState &after = summary.state;
    EXPECT_EQ(text(summary, 9, 32, 19), "TRANSACTION SUMMARY");
    const std::string price_line = "SALE PRICE  =  $" + number_to_text(price) + " ";
    EXPECT_EQ(text(summary, 11, 31, static_cast<int>(price_line.size())), price_line);
    const std::string name_line = "INVESTMENT SOLD......................" + sold[kName];
    EXPECT_EQ(text(summary, 13, 17, static_cast<int>(name_line.size())), name_line);
    // The debt on the holding is paid out of the price, so this line can be negative: a price of
    // 42300 against a debt of 42750 gives -450.
    EXPECT_EQ(text(summary, 14, 17, 45),
              format_using("CASH................................$+#######", price - debt_owed));
    EXPECT_EQ(text(summary, 15, 17, 45),
              format_using("DEBT................................$+#######", -debt_owed));
    const char *category_line = category == 1   ? "REAL ESTATE.........................$+#######"
                                : category == 2 ? "STOCKS..............................$+#######"
                                                : "OIL.................................$+#######";
    // The category's account loses the full market value, since that is what the purchase entered
    // there, and not the lower sale price.
    EXPECT_EQ(text(summary, 16, 17, 45),
              format_using(category_line, -static_cast<float>(market_value)));
    EXPECT_NEAR(after.cash, before.cash + price - debt_owed, 1);
    EXPECT_NEAR(after.debt, before.debt - debt_owed, 1);
    // The debt drops out, because cash and debt both fall by it. What remains is the gap between
    // price and market value: 42300 for a holding worth 45000 lowers the net worth by 2700.
    EXPECT_NEAR(after.net_worth, before.net_worth + price - static_cast<float>(market_value), 2);

    // The holdings close up and the review starts again from page 1.
    const Stop &again = at("keep", 2);
    const GameState &left = again.state;
    ASSERT_EQ(left.slot_count, static_cast<float>(held - 1));
    for (int i = 1; i < held; ++i) {
        // Each later holding moves down one slot, so the numbers on the review stay without a gap.
        EXPECT_EQ(left.slots[i][kName], before.slots[i + 1][kName]);
        EXPECT_EQ(text(again, 6 + 2 * i, 4, 3), " " + std::to_string(i) + " ");
        EXPECT_EQ(text(again, 6 + 2 * i, 11, static_cast<int>(left.slots[i][kName].size())),
                  left.slots[i][kName]);
    }
    // The slot freed at the end must be emptied as well, or the last holding would be there twice.
    EXPECT_EQ(left.slots[held][kName], "");
    EXPECT_EQ(left.slots[held][kMarketValue], " 0");
    EXPECT_EQ(text(again, 6 + 2 * held, 1, 80), std::string(80, ' '));
    EXPECT_GE(left.cash, 0);
}

TEST_P(NewGameToYearTwo, YearTwoMenuHasThreeNewOffersAndNoMarks) {
    const Colours &c = GetParam();
    const Stop &menu = at("menu 2");
    const GameState &g = menu.state;
    const Stop &year_one = at("buy 1");
    EXPECT_EQ(g.year, 2);
    EXPECT_EQ(text(menu, 17, 10, 22), "4. ADVANCE TO YEAR  3 ");
    EXPECT_EQ(text(menu, 1, 4, 4), "CASH");
    EXPECT_EQ(text(menu, 2, 2, static_cast<int>(number_to_text(g.cash).size())),
              number_to_text(g.cash));
    // The flag is 0 here but was 1 when the year 1 menu came back from its review: it marks offers
    // to be shown again, not offers on the screen.
    EXPECT_EQ(g.offers_made, 0);
    EXPECT_EQ(g.bought_marks_valid, 1);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const int row = 4 * k + 1;
        EXPECT_EQ(g.bought[k], 0);
        EXPECT_EQ(text(menu, row, 9, 3), " " + std::to_string(k) + ".");
        EXPECT_TRUE(colours_at(menu, row, 9, 11, c.normal_fg, c.normal_bg));
        EXPECT_TRUE(colours_at(menu, row + 2, 43, 47, c.risk_fg, c.risk_bg));
        const std::string now = sentence(menu, k);
        EXPECT_EQ(text(menu, row, 13, 40), now.substr(0, 40));
        // Compares the offer with the one that stood at the same position in year 1, each sentence
        // built from the state of its own stop.
        EXPECT_NE(now, sentence(year_one, k));
    }
}

// The same scenario runs for both answers to the monitor question. The numbers are three pairs of
// foreground and background: normal, bought and risk.
INSTANTIATE_TEST_SUITE_P(Monitors, NewGameToYearTwo,
                         ::testing::Values(Colours{"2", 15, 1, 15, 4, 11, 1},
                                           Colours{"1", 7, 0, 0, 7, 0, 7}),
                         [](const auto &info) {
                             return std::string(info.param.monitor_key[0] == '2' ? "Colour"
                                                                                 : "Monochrome");
                         });

} // namespace
} // namespace cap::test
