// SPDX-License-Identifier: MIT
// Whole games driven by keys from the title screen: a player that reads the
// screen answers every prompt, so the games run whatever the draws bring, and
// the fixed test clock keeps them the same from run to run.
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "platform/services.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/harness.h"

namespace cap::test {
namespace {

enum class Prompt {
    Title,
    Continue,
    Monitor,
    Menu,
    Sell,
    NextPage,
    ItemNumber,
    Wager,
    YearEnd,      // the key after the year end, over the FORTUNET screen
    FiveYear,     // the key after a five-year report
    FinalSummary, // the key under the final chart
    Initials,
    ScoreTable, // "PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE"
    Bankruptcy,
    Milestone, // the key under a milestone screen
    AnyKey,    // every other "PRESS ANY KEY TO CONTINUE"
    Unknown,
};

// What the player saw at one prompt.
struct Seen {
    Prompt prompt;
    ScreenModel shown;
    GameState state;
    const void *depth; // where the stack stood when the game waited
    std::string text(int row, int col, int length) const {
        std::string s;
        for (int c = col; c < col + length && c <= kCols; ++c)
            s += static_cast<char>(shown.at(row, c).code);
        return s;
    }
};

bool at(int row, int col, const std::string &what) {
    return text_at(row, col, static_cast<int>(what.size())) == what;
}
bool cursor_at(int row, int col) {
    return screen.row == row && screen.col == col;
}
bool anywhere(const std::string &what) {
    return screen_dump().find(what) != std::string::npos;
}

Prompt classify() {
    const bool shown = screen.cursor_visible;
    if (shown && at(23, 30, "ENTER SELECTION ?") && screen.row == 23) return Prompt::Menu;
    if (shown && at(22, 28, "SELL AN INVESTMENT (Y/N) ?") && screen.row == 22) return Prompt::Sell;
    if (shown && at(22, 28, "GO TO NEXT PAGE (Y/N)") && screen.row == 22) return Prompt::NextPage;
    if (shown && at(22, 28, "ENTER ITEM NUMBER") && screen.row == 22) return Prompt::ItemNumber;
    if (shown && at(18, 30, "PLACE WAGER (Y/N) ?") && screen.row == 18) return Prompt::Wager;
    if (at(25, 28, "  ENTER YOUR INITIALS:") && screen.row == 25 && screen.col >= 51)
        return Prompt::Initials;
    if (at(23, 20, "PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE") && cursor_at(23, 54))
        return Prompt::ScoreTable;
    if (at(23, 26, "(press any key to continue)") && cursor_at(23, 55)) return Prompt::Title;
    if (at(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ") && cursor_at(21, 54))
        return Prompt::Continue;
    if (at(17, 24, "  ENTER 1 OR 2") && cursor_at(19, 1)) return Prompt::Monitor;
    if (at(25, 15, "             PRESS ANY KEY TO CONTINUE") && cursor_at(25, 54) &&
        at(1, 29, "FINAL SUMMARY OF NET WORTH"))
        return Prompt::FinalSummary;
    if (at(25, 28, "PRESS ANY KEY TO CONTINUE") && cursor_at(25, 54) &&
        anywhere("FIVE YEAR REPORT OF NET WORTH"))
        return Prompt::FiveYear;
    if (at(21, 28, "PRESS ANY KEY TO CONTINUE") && cursor_at(21, 54) && at(10, 35, "BANKRUPTCY"))
        return Prompt::Bankruptcy;
    if (at(22, 28, "PRESS ANY KEY TO CONTINUE") && cursor_at(22, 54) && anywhere("FORTUNET"))
        return Prompt::YearEnd;
    const bool any_key = text_at(screen.row, 1, kCols).find("PRESS ANY KEY") != std::string::npos;
    if (any_key && (anywhere("CONGRATULATIONS") || anywhere("YOU HAVE JUST EXCEEDED")))
        return Prompt::Milestone;
    if (any_key) return Prompt::AnyKey;
    return Prompt::Unknown;
}

// The scripted player. `choose` answers the year menu (digits, then Enter is
// added); `stop` ends the scenario at a prompt before it is answered.
struct Player {
    std::vector<Seen> seen;
    std::function<std::string(const Seen &)> choose = [](const Seen &) { return "4"; };
    std::function<bool(const Seen &)> stop = [](const Seen &) { return false; };
    std::function<std::string(const Seen &)> wager = [](const Seen &) { return "N"; };
    std::string answer_continue = "N";
    std::string initials = "ABC";
    int initials_typed = 0;
    int answers = 0;
    int limit = 3000;

    void respond() {
        if (++answers > limit) throw ScriptEnded{};
        const int here = 0;
        seen.push_back({classify(), screen, gs, &here});
        const Seen &now = seen.back();
        if (now.prompt == Prompt::Unknown || stop(now)) throw ScriptEnded{};
        switch (now.prompt) {
        case Prompt::Continue:
            press({answer_continue});
            break;
        case Prompt::Monitor:
            press({"2"});
            break;
        case Prompt::Menu:
            type(choose(now));
            press({kEnter});
            break;
        case Prompt::Sell:
            // Held at the question while cash is negative: sell the first holding.
            press({gs.cash < 0 ? "Y" : "N", kEnter});
            break;
        case Prompt::NextPage:
            press({"N", kEnter});
            break;
        case Prompt::ItemNumber:
            press({"1", kEnter});
            break;
        case Prompt::Wager:
            press({wager(now), kEnter});
            break;
        case Prompt::Initials:
            press({std::string(1, initials[initials_typed++ % initials.size()])});
            break;
        default:
            press({" "});
            break;
        }
    }

    std::vector<const Seen *> all(Prompt p) const {
        std::vector<const Seen *> out;
        for (const Seen &s : seen)
            if (s.prompt == p) out.push_back(&s);
        return out;
    }
    const Seen *first(Prompt p, float year = 0) const {
        for (const Seen &s : seen)
            if (s.prompt == p && (year == 0 || s.state.year == year)) return &s;
        return nullptr;
    }
    std::string story() const {
        std::ostringstream out;
        for (const Seen &s : seen) out << static_cast<int>(s.prompt) << "@" << s.state.year << " ";
        return out.str();
    }
};

Player *player = nullptr;

std::string dump(const Seen &s) {
    std::string out;
    for (int r = 1; r <= kRows; ++r) out += s.text(r, 1, kCols) + "|\n";
    return out;
}

class Scenario : public GameTest {
  protected:
    Player p;
    void SetUp() override {
        GameTest::SetUp();
        player = &p;
        platform.await_input = [] { player->respond(); };
    }
    void TearDown() override {
        player = nullptr;
        GameTest::TearDown();
    }
    std::string last_screen() const { return p.seen.empty() ? screen_dump() : dump(p.seen.back()); }
};

// The six accounts of the balance sheet as the values row shows them.
void expect_sheet(const Seen &s, int value_row) {
    const GameState &g = s.state;
    const struct {
        int col;
        float value;
    } accounts[] = {{2, g.cash},     {15, g.real_estate}, {30, g.stocks_bonds},
                    {44, g.oil_gas}, {55, g.debt},        {67, g.net_worth}};
    for (const auto &a : accounts) {
        std::string expected = number_to_text(a.value) + " ";
        EXPECT_EQ(s.text(value_row, a.col, static_cast<int>(expected.size())), expected)
            << "column " << a.col << "\n"
            << dump(s);
    }
}

void expect_status_header(const Seen &s) {
    const GameState &g = s.state;
    EXPECT_EQ(s.text(25, 3, 11 + static_cast<int>(g.climate.size())), "ECON CLMT: " + g.climate);
    std::string cert = " CERT:" + number_to_text(g.forecast_certainty) + " %";
    EXPECT_EQ(s.text(25, 29, static_cast<int>(cert.size())), cert);
    std::string prime = "PRIME:" + g.prime_rate_text + " %";
    EXPECT_EQ(s.text(25, 46, static_cast<int>(prime.size())), prime);
    std::string money = "MNY MKT:" + g.money_market_text + " %";
    EXPECT_EQ(s.text(25, 64, static_cast<int>(money.size())), money);
}

float sheet_sum(const GameState &g) {
    return g.cash + g.real_estate + g.stocks_bonds + g.oil_gas - g.debt;
}

TEST_F(Scenario, NewGameFromTheTitleToTheYearMenuOfYearTwo) {
    // Tries the offers one after another; a refused purchase asks again.
    static int tries;
    tries = 0;
    p.choose = [](const Seen &s) -> std::string {
        if (s.state.year == 1 && s.state.slot_count == 0 && tries < 3)
            return std::to_string(++tries);
        return "4";
    };
    p.stop = [](const Seen &s) { return s.prompt == Prompt::Menu && s.state.year == 2; };
    p.wager = [](const Seen &) { return "Y"; };
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    ASSERT_FALSE(p.seen.empty());
    ASSERT_EQ(p.seen.back().prompt, Prompt::Menu) << p.story() << "\n" << last_screen();

    // Title, rules, monitor question over the main screen of a new game.
    const Seen *title = p.first(Prompt::Title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(15, 34, 11), "RELEASE 1.1");
    EXPECT_EQ(title->text(7, 1, 5), "     ");
    EXPECT_NE(title->text(7, 6, 69).find('$'), std::string::npos);
    const Seen *rules = p.first(Prompt::Continue);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->text(2, 18, 45), "$$$$$       WELCOME TO CAPITOLIUM       $$$$$");
    const Seen *monitor = p.first(Prompt::Monitor);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->text(10, 24, 33), "  PLEASE INDICATE MONITOR TYPE:  ");
    EXPECT_EQ(monitor->text(1, 38, 7), "YEAR 1 ");
    EXPECT_EQ(monitor->shown.at(10, 24).bg, 7);
    expect_sheet(*monitor, 4);
    expect_status_header(*monitor);

    // The menu of year 1 on the colour monitor, before and after the purchase.
    auto menus1 = p.all(Prompt::Menu);
    ASSERT_GE(menus1.size(), 3u);
    const Seen &menu1 = *menus1.front();
    EXPECT_EQ(menu1.state.year, 1);
    EXPECT_EQ(menu1.text(17, 10, 22), "4. ADVANCE TO YEAR  2 ");
    EXPECT_EQ(menu1.text(19, 10, 30), "5. REVIEW EXISTING INVESTMENTS");
    EXPECT_EQ(menu1.text(21, 10, 29), "6. EXIT AND SAVE CURRENT GAME");
    EXPECT_EQ(menu1.text(2, 2, 8), " 105000 ");
    EXPECT_EQ(menu1.shown.at(25, 3).bg, 1);
    EXPECT_EQ(menu1.shown.border, 1);
    expect_status_header(menu1);

    const Seen *bought = nullptr;
    for (const Seen *m : menus1)
        if (m->state.year == 1 && m->state.slot_count == 1) {
            bought = m;
            break;
        }
    ASSERT_NE(bought, nullptr) << "no offer could be bought\n" << dump(menu1);
    const GameState &b = bought->state;
    EXPECT_LT(b.cash, 105000);
    EXPECT_EQ(b.net_worth, sheet_sum(b));
    EXPECT_EQ(b.slots[1][kLiquidity], " 93");
    EXPECT_FALSE(b.slots[1][kName].empty());
    expect_sheet(*bought, 2);
    const std::string holding = b.slots[1][kName];

    // FORTUNET of year 1 under the year end's key: two events and a third or a wager.
    const Seen *year_end = p.first(Prompt::YearEnd);
    ASSERT_NE(year_end, nullptr) << p.story();
    EXPECT_EQ(year_end->state.year, 2);
    EXPECT_NE(year_end->text(2, 38, 8).find("YEAR 1"), std::string::npos) << dump(*year_end);
    EXPECT_EQ(year_end->text(2, 2, 8), "FORTUNET");
    EXPECT_EQ(year_end->text(7, 6, 3), "A. ");
    EXPECT_EQ(year_end->text(11, 6, 3), "B. ");
    const Seen *wager = p.first(Prompt::Wager);
    if (wager) {
        EXPECT_EQ(wager->text(15, 18, 2), "$ ");
        EXPECT_NE(wager->text(15, 18, 60).find("TO 1 ODDS......"), std::string::npos);
        // The stake was taken: won or lost, the result stays on the screen.
        const std::string result = year_end->text(18, 30, 14);
        EXPECT_TRUE(result.starts_with("YOU WIN ...$") || result == "YOU LOSE.....$")
            << dump(*year_end);
    } else {
        EXPECT_EQ(year_end->text(15, 6, 3), "C. ") << dump(*year_end);
    }
    EXPECT_EQ(year_end->text(22, 28, 25), "PRESS ANY KEY TO CONTINUE");

    // The review of year 2 lists the holding under the main screen.
    const Seen *sell = p.first(Prompt::Sell, 2);
    ASSERT_NE(sell, nullptr) << p.story();
    EXPECT_EQ(sell->text(1, 38, 7), "YEAR 2 ");
    EXPECT_EQ(sell->text(6, 4, 4), "ITEM");
    EXPECT_EQ(sell->text(8, 4, 3), " 1 ");
    EXPECT_EQ(sell->text(8, 11, static_cast<int>(holding.size())), holding);
    expect_status_header(*sell);
    // The history holds the worth the year end left, before the sheet cut it.
    EXPECT_EQ(sell->state.net_worth_history[1], year_end->state.net_worth);
    EXPECT_EQ(sell->state.net_worth_history[2], 0);

    // And the menu of year 2.
    const Seen &menu2 = p.seen.back();
    EXPECT_EQ(menu2.state.year, 2);
    EXPECT_EQ(menu2.text(17, 10, 22), "4. ADVANCE TO YEAR  3 ");
    expect_sheet(menu2, 2);
    expect_status_header(menu2);
    EXPECT_EQ(menu2.state.slot_count, 1);
}

// The cells of the final chart's bar of year n, counted from the axis up.
int bar_cells(const Seen &s, int n) {
    int cells = 0;
    for (int row = 21; row >= 1 && s.shown.at(row, 13 + 3 * n).bg == 2; --row) ++cells;
    return cells;
}

// A cell for every step up to the worth, within half a step.
int expected_cells(float worth, float scale) {
    const float step = scale < 2 ? 100000.0f : 200000.0f;
    int k = 0;
    while (k < 21 && (k + 1) * step - step / 2 <= worth) ++k;
    return k;
}

// The player buys in year 1, looks at the review once in year 3, and advances
// every year to the end of year 20.
TEST_F(Scenario, TwentyYearsToTheChartTheHighScoreAndANewTitle) {
    static int tries;
    tries = 0;
    p.choose = [](const Seen &s) -> std::string {
        if (s.state.year == 1 && s.state.slot_count == 0 && tries < 3)
            return std::to_string(++tries);
        if (s.state.year == 3 && s.state.offers_made == 0) return "5";
        return "4";
    };
    p.initials = "JQ\r"; // Enter gives a blank initial
    p.stop = [this](const Seen &s) {
        return s.prompt == Prompt::Title && p.all(Prompt::Title).size() == 2;
    };
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    ASSERT_EQ(p.seen.back().prompt, Prompt::Title) << p.story() << "\n" << last_screen();

    // Every year from 2 to 20 closes with its key and has its menu; the
    // five-year reports come after years 5, 10 and 15.
    for (float year = 2; year <= 20; ++year) {
        SCOPED_TRACE(year);
        const Seen *closed = p.first(Prompt::YearEnd, year);
        ASSERT_NE(closed, nullptr) << p.story();
        EXPECT_NE(closed->text(2, 36, 10).find("YEAR"), std::string::npos);
        const Seen *menu = p.first(Prompt::Menu, year);
        ASSERT_NE(menu, nullptr) << p.story();
        expect_sheet(*menu, 2);
        expect_status_header(*menu);
        EXPECT_EQ(menu->state.net_worth_history[static_cast<int>(year) - 1],
                  closed->state.net_worth);
    }
    EXPECT_EQ(p.first(Prompt::Menu, 19)->text(17, 10, 23), "4. ADVANCE TO YEAR  20 ");
    EXPECT_EQ(p.first(Prompt::Menu, 20)->text(17, 10, 27), "4. ADVANCE TO FINAL SUMMARY");
    std::vector<float> report_years;
    for (const Seen *r : p.all(Prompt::FiveYear)) report_years.push_back(r->state.year - 1);
    EXPECT_EQ(report_years, (std::vector<float>{5, 10, 15}));
    // The review chosen from the menu of year 3 asked the sell question once more.
    int sell_questions_in_year_3 = 0;
    for (const Seen *q : p.all(Prompt::Sell)) sell_questions_in_year_3 += q->state.year == 3;
    EXPECT_GE(sell_questions_in_year_3, 2) << p.story();

    // The final chart, drawn after the year end of year 20.
    const Seen *chart = p.first(Prompt::Initials);
    ASSERT_NE(chart, nullptr) << p.story() << "\n" << last_screen();
    const GameState &g = chart->state;
    EXPECT_EQ(g.year, 21);
    EXPECT_EQ(chart->text(1, 29, 26), "FINAL SUMMARY OF NET WORTH");
    const float final_worth = std::trunc(g.net_worth_history[20]);
    EXPECT_EQ(g.net_worth, final_worth);
    const std::string worth_text = "$" + number_to_text(final_worth) + " ";
    EXPECT_EQ(chart->text(3, 36, static_cast<int>(worth_text.size())), worth_text);
    for (int n = 1; n <= 20; ++n) {
        EXPECT_NE(g.net_worth_history[n], 0) << "year " << n;
        EXPECT_EQ(bar_cells(*chart, n), expected_cells(g.net_worth_history[n], g.chart_scale))
            << "year " << n << " worth " << g.net_worth_history[n] << "\n"
            << dump(*chart);
    }
    EXPECT_EQ(chart->text(25, 16, 12), "HIGH SCORE !");
    EXPECT_EQ(chart->shown.at(25, 16).fg, 31);

    const Seen *key = p.first(Prompt::FinalSummary);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(25, 15, 50), "             PRESS ANY KEY TO CONTINUE            ");

    // The table: the new entry in the first place of an empty table.
    const Seen *table = p.first(Prompt::ScoreTable);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(6, 32, 17), "HIGHEST NET WORTH");
    const std::string entry = " 1  JQ    ................  " + number_to_text(final_worth) + " ";
    EXPECT_EQ(table->text(9, 25, static_cast<int>(entry.size())), entry) << dump(*table);
    EXPECT_EQ(table->text(10, 25, 31), " 2        ................   0 ");
    EXPECT_EQ(table->shown.at(9, 25).bg, 1);
    std::ifstream scare("SCARE", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(scare)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 128u);
    double score = 0;
    std::memcpy(&score, bytes.data(), sizeof score);
    EXPECT_EQ(score, final_worth);
    EXPECT_EQ(bytes.substr(30, 5), "JQ   ");

    // The next game starts from a reset state, and from the same depth of the stack.
    const Seen &again = p.seen.back();
    EXPECT_EQ(again.text(15, 34, 11), "RELEASE 1.1");
    EXPECT_EQ(again.state.year, 0);
    EXPECT_EQ(again.state.cash, 0);
    EXPECT_EQ(again.state.slot_count, 0);
    EXPECT_EQ(again.state.net_worth_history[20], 0);
    EXPECT_EQ(again.depth, p.first(Prompt::Title)->depth);
}

// A saved game is continued with a debt the holdings cannot carry: the year
// end ends it in bankruptcy, the table is shown without a new entry, and a key
// starts a new game at the title.
TEST_F(Scenario, BankruptcyAfterAContinuedGameLeadsToTheTableAndANewTitle) {
    // First run: buy in year 1 and save at the menu with "6".
    static int tries;
    tries = 0;
    p.choose = [](const Seen &s) -> std::string {
        if (s.state.slot_count == 0 && tries < 3) return std::to_string(++tries);
        return "6";
    };
    RunResult saved = run_program_scripted();
    ASSERT_EQ(saved.outcome, Outcome::EndProgram) << p.story() << "\n" << last_screen();
    ASSERT_EQ(p.seen.back().state.slot_count, 1);
    const std::string holding = p.seen.back().state.slots[1][kName];

    // The saved game, moved on to year 4, its holding owing ten million.
    auto read_file = [](const char *name) {
        std::ifstream in(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto replace_items = [](std::string &file, int line_no,
                            const std::vector<std::pair<int, std::string>> &changes) {
        std::size_t start = 0;
        for (int i = 0; i < line_no; ++i) start = file.find("\r\n", start) + 2;
        const std::size_t end = file.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        std::vector<std::string> items;
        std::stringstream line(file.substr(start, end - start));
        for (std::string item; std::getline(line, item, ',');) items.push_back(item);
        for (const auto &[index, text] : changes) items.at(index) = text;
        std::string joined;
        for (const auto &item : items) joined += (joined.empty() ? "" : ",") + item;
        file.replace(start, end - start, joined);
    };
    std::string game = read_file("CAPI.DAT");
    std::string assets = read_file("ASSET.DAT");
    replace_items(game, 0, {{0, "4"}, {5, "1E+07"}});
    replace_items(assets, 1, {{3, "\" 1E+07\""}}); // field 7 of slot 1, debt_owed
    std::ofstream("CAPI.DAT", std::ios::binary) << game;
    std::ofstream("ASSET.DAT", std::ios::binary) << assets;

    // A table with one entry, which the bankrupt game must leave alone.
    std::string record(128, '\0');
    const double best = 250000;
    std::memcpy(record.data(), &best, sizeof best);
    record.replace(8, 22, std::string(22, ' '));
    record.replace(30, 5, "OLD  ");
    std::ofstream("SCARE", std::ios::binary) << record;

    // Second run: continue the saved game.
    reset_everything();
    p = Player{};
    platform.await_input = [] { player->respond(); };
    p.answer_continue = "Y";
    p.stop = [this](const Seen &s) {
        return s.prompt == Prompt::Title && p.all(Prompt::Title).size() == 2;
    };
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    ASSERT_EQ(p.seen.back().prompt, Prompt::Title) << p.story() << "\n" << last_screen();

    // No menu, review or climate key came before the bankruptcy.
    EXPECT_EQ(p.first(Prompt::Menu), nullptr) << p.story();
    EXPECT_EQ(p.first(Prompt::YearEnd), nullptr) << p.story();
    const Seen *monitor = p.first(Prompt::Monitor);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->text(1, 38, 7), "YEAR 4 ");
    EXPECT_EQ(monitor->state.debt, 10000000);
    EXPECT_EQ(monitor->state.slots[1][kName], holding);

    const Seen *bankrupt = p.first(Prompt::Bankruptcy);
    ASSERT_NE(bankrupt, nullptr) << p.story() << "\n" << last_screen();
    EXPECT_EQ(bankrupt->state.year, 5);
    EXPECT_LT(bankrupt->state.net_worth, 0);
    EXPECT_EQ(bankrupt->text(10, 35, 10), "BANKRUPTCY");
    EXPECT_EQ(bankrupt->text(12, 32, 16), "G-A-M-E  O-V-E-R");

    const Seen *table = p.first(Prompt::ScoreTable);
    ASSERT_NE(table, nullptr) << p.story();
    EXPECT_EQ(table->text(9, 25, 36), " 1  OLD   ................   250000 ");
    EXPECT_EQ(table->text(10, 25, 31), " 2        ................   0 ");
    EXPECT_EQ(p.first(Prompt::Initials), nullptr);
    std::ifstream scare("SCARE", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(scare)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, record);

    const Seen &again = p.seen.back();
    EXPECT_EQ(again.text(15, 34, 11), "RELEASE 1.1");
    EXPECT_EQ(again.state.year, 0);
    EXPECT_EQ(again.state.debt, 0);
    EXPECT_EQ(again.state.slots[1][kName], "");
    EXPECT_EQ(again.depth, p.first(Prompt::Title)->depth);
}

} // namespace
} // namespace cap::test
