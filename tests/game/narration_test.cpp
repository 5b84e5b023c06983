// SPDX-License-Identifier: MIT
// A whole game played by ear: the player hears only the narration and answers
// the prompt it ends with. What the first screen of each kind says is checked
// line by line; the charts say the figures their bars are drawn from.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/narration.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "economy/cash_shortfall.h"
#include "economy/milestones.h"
#include "invest/year_menu.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/portfolio_helpers.h"

namespace cap::test {
namespace {

using Lines = std::vector<std::string>;

// One wait for a key: what was said there, with copies of the year and the net worth history taken
// at that moment. The tests look at them after the run has ended, when gs has moved on, so they
// need figures as old as the screen they check.
struct Heard {
    Narration said;
    float year;
    // Indexed by year number, so slot 20 is the last year's figure; the charts' checks start at
    // slot 1.
    float history[21];
};

// Hears every wait and answers by the prompt alone.
struct Listener {
    // One narrator hears the whole game in order. It leaves out what it has said before, so
    // skipping a wait or starting a new narrator midway would change the lines that follow.
    Narrator narrator;
    std::vector<Heard> heard;
    std::vector<std::string> keys; // every key pressed, in order
    // Each of these lets its step happen once, so a game holds one purchase, one review, one sale
    // and one wager, and otherwise only moves on from year to year.
    bool bought = false, reviewed = false, sold = false, wagered = false;
    int initials = 0;
    float save_in_year = 0; // "6" at the year menu of that year

    // Must run before answer() at the same wait, because answer() reads the entry added last here.
    void hear() {
        // The empty braces zero the history, and the loop then copies all 21 slots.
        Heard h{narrator.at_wait(screen), gs.year, {}};
        for (int i = 0; i <= 20; ++i) h.history[i] = gs.net_worth_history[i];
        heard.push_back(h);
    }

    // Looks at the latest wait only and needs at least one to have been heard. The match is a
    // case-sensitive substring, so a prompt with typed characters behind it still matches.
    bool prompt_has(const std::string &what) const {
        return heard.back().said.prompt.find(what) != std::string::npos;
    }

    // Picks the keys by the first prompt text that matches, so the order of the branches counts.
    // Every key goes through the local press, which keeps it for the tests that replay the same
    // game without narration.
    void answer() {
        // Ends a game that goes round in circles: once more than 400 waits are heard, the run
        // stops instead of hanging.
        if (heard.size() > 400) throw ScriptEnded{};
        // Records the keys before handing them on. The full name in the call is needed because
        // this lambda hides the function of the same name.
        auto press = [this](std::initializer_list<std::string> these) {
            for (const auto &k : these) keys.push_back(k);
            cap::test::press(these);
        };
        // For prompts that want Enter behind the answer. Enter is recorded too, or a replay would
        // stall at the first such prompt.
        auto entry = [&](const std::string &key) { press({key, kEnter}); };
        if (prompt_has("CONTINUE THE LAST GAME")) {
            press({"N"});
        } else if (prompt_has("ENTER 1 OR 2")) {
            press({"2"});
        } else if (prompt_has("ENTER SELECTION ?")) {
            // Tested before the other choices so that the save wins in its year. With 4, years 1
            // to 3 are played as usual and the first menu of year 4 gets "6"; the default 0
            // matches no year of a game that starts in year 1.
            if (gs.year == save_in_year) {
                press({"6"});
            } else if (!bought) {
                // Year 1 passes this menu three times: "2" buys the second offer, "5" opens the
                // review, and after the sale "4" moves on. Later years only get "4".
                bought = true;
                entry("2");
            } else if (!reviewed) {
                reviewed = true;
                entry("5");
            } else {
                entry("4");
            }
        } else if (prompt_has("SELL AN INVESTMENT (Y/N) ?")) {
            // Yes only between the review asked for and the sale. The flag changes when the item
            // number is given, so the same question after the sale gets "N" and the review ends.
            entry(reviewed && !sold ? "Y" : "N");
        } else if (prompt_has("ENTER ITEM NUMBER")) {
            sold = true;
            entry("1");
        } else if (prompt_has("GO TO NEXT PAGE (Y/N)")) {
            entry("N");
        } else if (prompt_has("PLACE WAGER (Y/N) ?")) {
            // The flag is read before it is set: the first wager offered is taken, later ones are
            // refused.
            entry(wagered ? "N" : "Y");
            wagered = true;
        } else if (prompt_has("ENTER YOUR INITIALS:")) {
            // Successive waits get A, B, C and then A again; the count picks one letter of "ABC",
            // made into a key of one character.
            press({std::string(1, "ABC"[initials++ % 3])});
        } else if (prompt_has("NEW FINANCIAL CHALLENGE")) {
            // Has to stand before the any-key branch: the high-score table's prompt, "PRESS ANY
            // KEY FOR A NEW FINANCIAL CHALLENGE", matches both, and a space there would go on into
            // another game.
            throw ScriptEnded{};
        } else if (prompt_has("PRESS ANY KEY") || prompt_has("press any key")) {
            // Both spellings are needed because the title screen writes its prompt in small
            // letters and the other screens in capitals.
            press({" "});
        } else {
            // ADD_FAILURE marks the test failed but does not stop it, so the throw ends the run at
            // a prompt nobody here can answer.
            ADD_FAILURE() << "no answer for the prompt \"" << heard.back().said.prompt << "\"";
            throw ScriptEnded{};
        }
    }
};

// The platform hooks below are lambdas without captures, so they reach the running test's listener
// through this pointer. It is set only between SetUp and TearDown.
Listener *listener = nullptr;

// Plays with a fresh listener for each test: key_wait records what is said, and await_input then
// supplies keys chosen from it.
class PlayedByEar : public GameTest {
  protected:
    Listener l;
    void SetUp() override {
        // The base goes first, so that nothing it sets up can replace the two hooks installed
        // below.
        GameTest::SetUp();
        listener = &l;
        platform.key_wait = [] { listener->hear(); };
        platform.await_input = [] { listener->answer(); };
    }
    void TearDown() override {
        listener = nullptr;
        GameTest::TearDown();
    }
};

// The first wait whose narration holds the text, in its lines or its prompt.
const Heard *first_with(const std::vector<Heard> &heard, const std::string &text) {
    // The waits are searched in the order they were heard, so a text said in many years yields its
    // first year. The result points into the vector and holds only while nothing more is added, so
    // call this after the run.
    for (const Heard &h : heard) {
        if (h.said.prompt.find(text) != std::string::npos) return &h;
        for (const auto &line : h.said.lines)
            if (line.find(text) != std::string::npos) return &h;
    }
    // Callers must check for null before they read the result.
    return nullptr;
}

// Cuts the cents off rather than rounding: 143778.9 gives "143778". It also turns the charts'
// float years into text, 10.0 into "10".
std::string whole_dollars(float worth) {
    return std::to_string(static_cast<long>(worth));
}

// One expected screen. Empty lines mean that only the year and the prompt are checked, not that
// the screen says nothing.
struct FirstScreen {
    const char *name;
    std::string marker; // a text only that kind of screen says
    Lines lines;
    std::string prompt;
};
// GoogleTest uses this to show a case by its name in its messages.
void PrintTo(const FirstScreen &c, std::ostream *os) {
    *os << c.name;
}

// Each case plays the whole game again from the title and then looks at one screen of it.
class FirstScreens : public PlayedByEar, public ::testing::WithParamInterface<FirstScreen> {};

const std::string kSheetOfANewGame =
    "CASH 105000  REAL ESTATE 0  STOCKS AND BONDS 0  OIL AND GAS 0  DEBT 0  NET WORTH 105000";

// The figures follow from one another. Cash of 105000 less 41961 for the stock leaves 63039. The
// sale brings 93% of 41961, cut to 39023, so cash ends at 102062; net worth falls by the same 2938
// that the sale lost. A marker must not appear on an earlier screen, since the first match is the
// one checked.
INSTANTIATE_TEST_SUITE_P(
    Game, FirstScreens,
    ::testing::Values(
        FirstScreen{"Title",
                    "RELEASE 1.1",
                    {"CAPITOLIUM", "", "RELEASE 1.1"},
                    "(press any key to continue)"},
        FirstScreen{"Rules",
                    "WELCOME TO CAPITOLIUM",
                    {"WELCOME TO CAPITOLIUM", "",
                     // Each paragraph the screen wraps is one line.
                     "YOU HAVE JUST INHERITED ONE HUNDRED THOUSAND DOLLARS.  YOUR CURRENT "
                     "EMPLOYMENT ENABLES YOU TO SAVE $5000 PER YEAR.  YOUR CHALLENGE IS TO "
                     "BECOME FINANCIALLY INDEPENDENT WITHIN A TWENTY YEAR PERIOD.",
                     "",
                     "EACH YEAR WILL OFFER THREE INVESTMENT OPPORTUNITIES, A FORTUNET, AND "
                     "A SUMMARY OF CURRENT INVESTMENTS.  DECISIONS TO BUY AND SELL ASSETS "
                     "SHOULD BE BASED UPON ECONOMIC CONDITIONS, RISK FACTORS, AND YIELD "
                     "CHARACTERISTICS.  ALL ACCOUNTS ARE UPDATED ANNUALLY AND AT THE TIME "
                     "OF TRANSACTION.",
                     "",
                     "FINANCIAL INDEPENDENCE IS MEASURED BY THE VALUE OF NET WORTH.  NET "
                     "WORTH IS THE DIFFERENCE BETWEEN ASSETS AND LIABILITIES.  YOU ARE "
                     "NOW READY TO TEST YOUR INVESTMENT SKILLS."},
                    "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ?"},
        FirstScreen{
            "MonitorQuestion",
            "ENTER 1 OR 2",
            {"YEAR 1", "", kSheetOfANewGame, "", "PLEASE INDICATE MONITOR TYPE:", "",
             "1 - Monochrome", "", "2 - Color", "",
             "ECONOMIC CLIMATE: EQUILIBRIUM  CERTAINTY: 50%  PRIME: 8.8%  MONEY MARKET: 7.6%"},
            "ENTER 1 OR 2"},
        FirstScreen{"YearMenu",
                    "ENTER SELECTION ?",
                    // The balance sheet was said with the monitor question: not again.
                    // Each offer one line with its risk.
                    {"1. INVEST $48806 IN MINERAL RIGHTS FOR OIL THAT YIELDS NET CASH FLOW OF "
                     "$2420.  RISK: 19% CHANCE OF 13% UP, 9% CHANCE OF 9% DOWN",
                     "2. PURCHASE 200 SHARES OF ABT STOCK FOR $41961 WITH A DIVIDEND OF $1826.  "
                     "RISK: 16% CHANCE OF 48% UP, 44% CHANCE OF 77% DOWN",
                     "3. PURCHASE 200 SHARES OF CBS STOCK FOR $35116 WITH A DIVIDEND OF $1314.  "
                     "RISK: 32% CHANCE OF 31% UP, 35% CHANCE OF 82% DOWN",
                     "4. ADVANCE TO YEAR  2", "5. REVIEW EXISTING INVESTMENTS",
                     "6. EXIT AND SAVE CURRENT GAME"},
                    "ENTER SELECTION ?"},
        // Only the figures of the balance sheet that a purchase changed.
        FirstScreen{"Purchase",
                    "STOCKS AND BONDS 41961",
                    {"CASH 63039  STOCKS AND BONDS 41961"},
                    "ENTER SELECTION ?"},
        FirstScreen{"Review",
                    "SELL AN INVESTMENT (Y/N) ?",
                    // Each holding names its figures; the unchanged sheet is not said.
                    {"YEAR 1", "",
                     "ITEM  INVESTMENT  NET CASH FLOW  MARKET VALUE  LIQUIDITY  DEBT  PRICE "
                     "PAID  RISK",
                     "",
                     "ITEM 1  ABT STOCK  NET CASH FLOW 1826  MARKET VALUE 41961  LIQUIDITY 93%  "
                     "DEBT 0  PRICE PAID 41961  RISK: 16% CHANCE OF 48% UP, 44% CHANCE OF 77% "
                     "DOWN"},
                    "SELL AN INVESTMENT (Y/N) ?"},
        FirstScreen{"Sale",
                    "TRANSACTION SUMMARY",
                    {"CASH 102062  STOCKS AND BONDS 0  NET WORTH 102062", "", "TRANSACTION SUMMARY",
                     "", "SALE PRICE  =  $39023", "", "INVESTMENT SOLD  ABT STOCK", "CASH  +$39023",
                     "DEBT  +$0", "STOCKS  \xE2\x88\x92$41961"},
                    "PRESS ANY KEY TO CONTINUE"},
        FirstScreen{"FortunetWithAWager",
                    "FORTUNET  YEAR 1",
                    {"FORTUNET  YEAR 1", "", "A. TOUCH-UP AND PAINT OUTSIDE HOUSE TRIM  $890", "",
                     "B. ROOF REPAIR  LEAKS,LEAKS,LEAKS  $890", "",
                     "WAGER  $6016  4 TO 1 ODDS  PHILLY VS MILWAUKEE (NBA)"},
                    "PLACE WAGER (Y/N) ?"},
        FirstScreen{"WagerLost", "YOU LOSE", {"YOU LOSE  $6016 !"}, "PRESS ANY KEY TO CONTINUE"},
        FirstScreen{"YearTwenty",
                    "4. ADVANCE TO FINAL SUMMARY",
                    {}, // the year's offers: checked by the year
                    "ENTER SELECTION ?"},
        FirstScreen{"HighScoreTable",
                    "HIGHEST NET WORTH",
                    {"CAPITOLIUM", "", "HIGHEST NET WORTH", "", "1  ABC  143778", "2  EMPTY",
                     "3  EMPTY", "4  EMPTY", "5  EMPTY", "6  EMPTY", "7  EMPTY", "8  EMPTY",
                     "9  EMPTY", "10  EMPTY"},
                    "PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(FirstScreens, SayTheirLinesThenThePrompt) {
    run_program_scripted();
    const FirstScreen &want = GetParam();
    const Heard *h = first_with(l.heard, want.marker);
    ASSERT_NE(h, nullptr) << want.marker;
    if (want.lines.empty()) {
        // Only the year 20 menu comes here. Its offers are not spelled out, so the year proves
        // that the marker found the right menu.
        EXPECT_EQ(h->year, 20);
    } else {
        EXPECT_EQ(h->said.lines, want.lines);
    }
    EXPECT_EQ(h->said.prompt, want.prompt);
    // A screen met for the first time must come with lines of its own, not as a mere change of the
    // prompt.
    EXPECT_FALSE(h->said.only_prompt_changed);
}

TEST_F(PlayedByEar, TheChartsSayTheFiguresTheirBarsAreDrawnFrom) {
    run_program_scripted();
    // Year 20 has no five-year report in this list; the final summary below covers it.
    for (float closed : {5.0f, 10.0f, 15.0f}) {
        // For 10 this looks for "FOR YEARS 6 THROUGH 10".
        const Heard *h = first_with(l.heard, "FOR YEARS " + whole_dollars(closed - 4) +
                                                 " THROUGH " + whole_dollars(closed));
        ASSERT_NE(h, nullptr) << closed;
        Lines want = {
            "FIVE YEAR REPORT OF NET WORTH",
            "FOR YEARS " + whole_dollars(closed - 4) + " THROUGH " + whole_dollars(closed), ""};
        // Five lines, for 10 the years 6 to 10, with the figures copied at that very wait.
        for (int y = static_cast<int>(closed) - 4; y <= closed; ++y)
            want.push_back("YEAR " + std::to_string(y) + "  NET WORTH $" +
                           whole_dollars(h->history[y]));
        EXPECT_EQ(h->said.lines, want);
        EXPECT_EQ(h->said.prompt, "PRESS ANY KEY TO CONTINUE");
    }

    const Heard *chart = first_with(l.heard, "FINAL SUMMARY OF NET WORTH");
    ASSERT_NE(chart, nullptr);
    // The title's second CAPITOLIUM is said once.
    Lines want = {"CAPITOLIUM  FINAL SUMMARY OF NET WORTH", "",
                  "$" + whole_dollars(chart->history[20])};
    for (int y = 1; y <= 20; ++y)
        want.push_back("YEAR " + std::to_string(y) + "  NET WORTH $" +
                       whole_dollars(chart->history[y]));
    EXPECT_EQ(chart->said.lines, want);
    // The high score's entry follows under the chart, its initials said as typed.
    EXPECT_EQ(chart->said.prompt, "HIGH SCORE !  ENTER YOUR INITIALS:");
    // The distance from the start of the vector gives the chart's index, so that the waits right
    // after it can be read.
    const auto at = static_cast<std::size_t>(chart - l.heard.data());
    // Guards the two reads below: the wait after "A" and the wait after "B".
    ASSERT_LT(at + 2, l.heard.size());
    EXPECT_TRUE(l.heard[at + 1].said.only_prompt_changed);
    EXPECT_EQ(l.heard[at + 1].said.prompt, "HIGH SCORE !  ENTER YOUR INITIALS: A");
    EXPECT_EQ(l.heard[at + 2].said.prompt, "HIGH SCORE !  ENTER YOUR INITIALS: A B");
}

// A missing file gives an empty string. Callers check that the first run's bytes are not empty, or
// two missing files would pass as equal.
std::string file_bytes(const char *name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PlayedByEar, TheSameKeysWithoutTheNarrationPlayTheSameGame) {
    run_program_scripted();
    // Copies, because the reset and the second run overwrite both globals.
    const ScreenModel heard_screen = screen;
    const GameState heard_state = gs;
    const std::string heard_scores = file_bytes("SCARE");
    ASSERT_FALSE(heard_scores.empty());

    // Otherwise the second run would find the first run's entry already in the table and write a
    // different file.
    std::filesystem::remove("SCARE");
    reset_everything(); // the plain test front-end: no narration
    // The whole game is queued at once; no listener chooses answers this time.
    for (const auto &k : l.keys) press({k});
    run_program_scripted();
    EXPECT_EQ(file_bytes("SCARE"), heard_scores);
    EXPECT_EQ(gs.net_worth, heard_state.net_worth);
    for (int y = 1; y <= 20; ++y)
        EXPECT_EQ(gs.net_worth_history[y], heard_state.net_worth_history[y]);
    // Rows and columns count from 1, and every cell of the last screen must match.
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) EXPECT_EQ(screen.at(r, c), heard_screen.at(r, c));
}

TEST_F(PlayedByEar, TypingIsHeardOnThePromptAlone) {
    run_program_scripted();
    // The answer "2" and its Enter are handed over together, yet the wait between them is heard
    // too, with the digit behind the prompt.
    const Heard *menu = first_with(l.heard, "ENTER SELECTION ? 2");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->said.only_prompt_changed);
    EXPECT_TRUE(menu->said.lines.empty());
}

// Screens whose words are drawn in dollar signs, said by their words; each is
// heard at its wait for a key.
struct BannerScreen {
    const char *name;
    void (*draw)();
    Lines lines;
};
void PrintTo(const BannerScreen &c, std::ostream *os) {
    *os << c.name;
}

class Banners : public GameTest, public ::testing::WithParamInterface<BannerScreen> {};

// Kept at namespace scope for the capture-free hook in the test below.
Narrator banner_narrator;
Narration banner_heard;

TEST_P(Banners, AreSaidByTheirWords) {
    // The object outlives each case, so it is renewed; otherwise what one banner said could
    // shorten the next.
    banner_narrator = Narrator{};
    platform.key_wait = [] { banner_heard = banner_narrator.at_wait(screen); };
    gs.colour_monitor = 1;
    // No key is queued, so the run ends at the banner's first wait, after the hook has heard it.
    EXPECT_EQ(run(GetParam().draw).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(banner_heard.lines, GetParam().lines);
    EXPECT_EQ(banner_heard.prompt, "PRESS ANY KEY TO CONTINUE");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Banners,
    ::testing::Values(BannerScreen{"Bankruptcy", [] { bankruptcy(); }, {"BANKRUPTCY", "GAME OVER"}},
                      BannerScreen{
                          "AMillion", million_screen, {"YOU HAVE JUST EXCEEDED", "", "$1,000,000"}},
                      BannerScreen{"HalfAMillion",
                                   half_million_screen,
                                   {"CONGRATULATIONS!!!", "",
                                    "YOU HAVE JUST OBTAINED A NET WORTH OF OVER $500,000.",
                                    "AS A PROFESSIONAL INVESTOR YOU ARE NOW SELF EMPLOYED AND "
                                    "THEREFORE AN ANNUAL ADJUSTMENT OF $30,000 WILL BE MADE "
                                    "FOR GENERAL LIVING EXPENSES."}}),
    [](const auto &info) { return std::string(info.param.name); });

// A piece of the game heard as a player hears it: whatever is shown (before a
// tune, say) is observed, and every wait for a key said.
Narrator *hearing = nullptr;
// Points to the running fixture's list of waits, for the same hooks.
std::vector<Narration> *said = nullptr;

class Hearing : public PortfolioTest {
  protected:
    Narrator narrator;
    std::vector<Narration> waits;
    // Call this before running any part of the game, since nothing is heard until the hooks are in
    // place. It stays out of SetUp so that a test can choose the wording.
    void listen(Wording wording = Wording::Spoken) {
        narrator = Narrator(wording);
        hearing = &narrator;
        said = &waits;
        platform.present = [] { hearing->observe(screen); };
        // The last key goes along so that the narration can tell a typed character from one taken
        // back.
        platform.key_wait = [] { said->push_back(hearing->at_wait(screen, last_key_taken())); };
    }
    void TearDown() override {
        hearing = nullptr;
        said = nullptr;
        PortfolioTest::TearDown();
    }
    // How often a text was said, in the lines or the prompts of every wait.
    int times_said(const std::string &text) const {
        // Counts every occurrence within a line, but a prompt at most once per wait.
        int n = 0;
        for (const Narration &w : waits) {
            for (const auto &line : w.lines)
                for (std::size_t at = line.find(text); at != std::string::npos;
                     at = line.find(text, at + 1))
                    ++n;
            if (w.prompt.find(text) != std::string::npos) ++n;
        }
        return n;
    }
};

TEST_F(Hearing, TheCashShortfallAtTheSellQuestionIsSaidOnceBeforeTheQuestion) {
    add_named_holdings(2);
    gs.cash = -500;
    gs.net_worth = 2500;
    listen();
    press({"N", kEnter});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    // The question, the typed "N" and the wait after Enter.
    ASSERT_GE(waits.size(), 3u);
    const Narration &after = waits.back();
    EXPECT_EQ(after.lines, (Lines{"CASH REQUIRED !!"}));
    EXPECT_EQ(after.prompt, "SELL AN INVESTMENT (Y/N) ?");
    // Counted over all waits, so a warning repeated with the question would fail here.
    EXPECT_EQ(times_said("CASH REQUIRED !!"), 1);
}

TEST_F(Hearing, AnOfferShortOfCashSaysTheWarningOnce) {
    // Too little for any offer, so choosing the first must bring the warning and then the menu
    // again.
    gs.cash = 1;
    gs.net_worth = 1;
    listen();
    press({"1", kEnter});
    EXPECT_EQ(run(run_year_menu).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(times_said("CASH REQUIRED !!"), 1);
    EXPECT_EQ(waits.back().prompt, "ENTER SELECTION ?");
}

TEST_F(Hearing, ANegativeCashIsSaidWithTheMinusSign) {
    add_named_holdings(1);
    // One holding worth 1000 less 489 gives the net worth of 511 set below.
    gs.cash = -489;
    gs.net_worth = 511;
    listen();
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    ASSERT_FALSE(waits.empty());
    // The minus is U+2212 in UTF-8, not a hyphen. The literal is split behind it because a hex
    // escape runs on through every hex digit, and would take in 489.
    EXPECT_NE(std::find(waits[0].lines.begin(), waits[0].lines.end(),
                        "CASH \xE2\x88\x92"
                        "489  REAL ESTATE 0  STOCKS AND BONDS 1000  OIL AND GAS 0  "
                        "DEBT 0  NET WORTH 511"),
              waits[0].lines.end());
}

// A review after a sale says only the holdings that moved, the rest in one line.
TEST_F(Hearing, AfterASaleOnlyTheHoldingsThatMovedAreSaid) {
    add_named_holdings(3);
    listen();
    // Sells item 1 and passes the transaction summary with the space, so the last wait is the
    // review shown again.
    press({"Y", kEnter, "1", kEnter, " "});
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    const Narration &again = waits.back();
    EXPECT_EQ(again.prompt, "SELL AN INVESTMENT (Y/N) ?");
    // The sheet was said with the sale, the year and the headings stayed.
    EXPECT_EQ(again.lines, (Lines{"ITEM 1  A2  (WAS ITEM 2)", "", "ITEM 2  A3  (WAS ITEM 3)"}))
        << ::testing::PrintToString(again.lines);

    // Asked for again from the menu with nothing changed: each holding by its
    // number and name, in one line.
    press({"N", kEnter});
    EXPECT_EQ(review().outcome, Outcome::Returned);
    press({"5", kEnter});
    EXPECT_EQ(run(run_year_menu).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(waits.back().prompt, "SELL AN INVESTMENT (Y/N) ?");
    EXPECT_EQ(waits.back().lines, (Lines{"YEAR 3", "", "AS BEFORE: 1 A2, 2 A3"}))
        << ::testing::PrintToString(waits.back().lines);
}

TEST_F(Hearing, TheKeysToHearAgainAtTheYearMenuAndTheSellQuestion) {
    add_named_holdings(1);
    listen();
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    auto whole = narrator.whole_screen(screen);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole.back(), "SELL AN INVESTMENT (Y/N) ?");
    EXPECT_EQ(whole[whole.size() - 2],
              "ECONOMIC CLIMATE: EQUILIBRIUM  CERTAINTY: 50%  PRIME: 8.8%  MONEY MARKET: 7.6%");
    // The one holding adds 1000 to the cash of 105000, hence 106000.
    const Lines accounts = {
        "CASH 105000  REAL ESTATE 0  STOCKS AND BONDS 1000  OIL AND GAS 0  DEBT 0  NET WORTH "
        "106000",
        "ECONOMIC CLIMATE: EQUILIBRIUM  CERTAINTY: 50%  PRIME: 8.8%  MONEY MARKET: 7.6%"};
    EXPECT_EQ(narrator.accounts(screen), accounts);
    EXPECT_EQ(narrator.last_message().back(), "SELL AN INVESTMENT (Y/N) ?");

    EXPECT_EQ(run(run_year_menu).outcome, Outcome::ScriptEnded);
    const Narration menu = waits.back();
    whole = narrator.whole_screen(screen);
    EXPECT_EQ(whole.back(), "ENTER SELECTION ?");
    EXPECT_EQ(std::count(whole.begin(), whole.end(), "6. EXIT AND SAVE CURRENT GAME"), 1);
    EXPECT_EQ(narrator.accounts(screen), accounts);
    // The last message must be the menu's lines and then its prompt, although the whole screen and
    // the accounts were asked for in between.
    EXPECT_EQ(narrator.last_message(), [&] {
        Lines l = menu.lines;
        l.push_back(menu.prompt);
        return l;
    }());
    // Hearing again changes nothing that the next wait says: a key refused
    // at the menu leaves only the prompt, said again as it stands.
    narrator.whole_screen(screen);
    narrator.accounts(screen);
    // Backspace with nothing typed is the refused key.
    press({"\b"});
    EXPECT_EQ(run(run_year_menu).outcome, Outcome::ScriptEnded);
    ASSERT_FALSE(waits.empty());
    EXPECT_TRUE(waits.back().nothing_taken_back);
    EXPECT_EQ(said_lines(waits.back()), (Lines{"nothing to take back"}));
}

TEST_F(Hearing, BackspaceSaysWhatItTookBack) {
    listen();
    press({"2", "\b"});
    EXPECT_EQ(run(run_year_menu).outcome, Outcome::ScriptEnded);
    // The empty prompt, the prompt with "2", and the prompt after the backspace.
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(waits[waits.size() - 2].typed, "2");
    EXPECT_EQ(waits.back().taken_back, "2");
    EXPECT_EQ(said_lines(waits.back()), (Lines{"took back 2", "ENTER SELECTION ?"}));
}

TEST_F(Hearing, VerbatimKeepsTheScreensOwnWords) {
    add_named_holdings(1);
    gs.cash = -489;
    gs.net_worth = 511;
    listen(Wording::Verbatim);
    EXPECT_EQ(review().outcome, Outcome::ScriptEnded);
    ASSERT_FALSE(waits.empty());
    // Here the minus is the plain hyphen, and the headings, spacing and risk figures stay as the
    // screen writes them.
    EXPECT_EQ(waits[0].lines,
              (Lines{"YEAR 3", "",
                     "CASH -489  REAL ESTATE 0  STKS/BNDS 1000  OIL/GAS 0  DEBT 0  NET WORTH 511",
                     "ITEM  INVESTMENT  NCF  MKT VAL  LIQ  DEBT  PRICE PD  RISK",
                     "1  A1  500  1000  93%  0  10000  25(8 )  10(12)", "",
                     "ECON CLMT: EQUILIBRIUM  CERT: 50 %  PRIME: 8.8 %  MNY MKT: 7.6 %"}))
        << ::testing::PrintToString(waits[0].lines);
}

// The same keys, heard or not, and with the narration's own keys between:
// the same saved game, byte for byte.
TEST_F(PlayedByEar, TheSavedGameIsTheSameHeardOrNot) {
    // Must be set before the run, since the listener compares it at each year menu.
    l.save_in_year = 4;
    run_program_scripted();
    const std::string game = file_bytes("CAPI.DAT"), assets = file_bytes("ASSET.DAT");
    ASSERT_FALSE(game.empty());
    // Both files go, so that the comparison below reads what the second run wrote and not
    // leftovers of the first.
    std::filesystem::remove("CAPI.DAT");
    std::filesystem::remove("ASSET.DAT");
    reset_everything();
    // The recorded keys include the "6" that saves, so the replay ends in a save of its own.
    for (const auto &k : l.keys) press({k});
    run_program_scripted();
    EXPECT_EQ(file_bytes("CAPI.DAT"), game);
    EXPECT_EQ(file_bytes("ASSET.DAT"), assets);
}

} // namespace
} // namespace cap::test
