// SPDX-License-Identifier: MIT
// Whole games played by keys: a player who reads the screen at every wait and
// answers it, from the title screen to the first five-year report, and a
// continued game that passes the milestones.
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "platform/services.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// The screen kept at one wait for a key, with what the player made of it.
struct Seen {
    std::string what;
    ScreenModel screen;

    std::string text(int row, int col, int length) const {
        std::string s;
        for (int c = col; c < col + length && c <= kCols; ++c)
            s += static_cast<char>(screen.at(row, c).code);
        return s;
    }
    const Cell &at(int row, int col) const { return screen.at(row, col); }
    // The number written in list form from (row, col).
    double number(int row, int col) const { return text_to_number(text(row, col, 14)); }
};

// Reads the screen at every wait for a key and pushes the answer.
class Player {
  public:
    std::string continue_answer = "n";
    std::string monitor = "2";
    std::string wager = "n";
    bool buy_first_offer = true;
    // When given, the answers at the year menus and sell questions in turn
    // (a menu answer of "6" saves); the rules above take over once they run out.
    std::deque<std::string> menu_script, sell_script;
    // The player stops at the first wait for which this holds.
    std::function<bool(const std::vector<Seen> &)> stop = [](const auto &) { return false; };
    std::vector<Seen> seen;

    Player() : previous(platform.await_input) {
        active = this;
        platform.await_input = on_wait;
    }
    ~Player() {
        platform.await_input = previous;
        active = nullptr;
    }
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    const Seen *first(const std::string &what) const {
        for (const auto &s : seen)
            if (s.what == what) return &s;
        return nullptr;
    }
    std::vector<const Seen *> all(const std::string &what) const {
        std::vector<const Seen *> out;
        for (const auto &s : seen)
            if (s.what == what) out.push_back(&s);
        return out;
    }
    std::string story() const {
        std::string s;
        for (const auto &w : seen) s += w.what + " ";
        return s;
    }

  private:
    static inline Player *active = nullptr;
    void (*previous)() = nullptr;
    bool bought = false;

    static bool shows(int row, int col, const char *text) {
        return text_at(row, col, static_cast<int>(std::strlen(text))) == text;
    }
    static bool cursor_at(int row, int col) { return screen.row == row && screen.col == col; }
    static std::string next(std::deque<std::string> &script) {
        std::string answer = script.front();
        script.pop_front();
        return answer;
    }

    // What the screen asks for, and the keys that answer it.
    std::string read_screen(std::vector<std::string> &keys) {
        const char *press_any = "PRESS ANY KEY TO CONTINUE";
        if (cursor_at(23, 55) && shows(23, 26, "(press any key to continue)")) {
            keys = {"x"};
            return "title";
        }
        if (shows(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ")) {
            keys = {continue_answer};
            return "rules";
        }
        if (cursor_at(19, 1) && shows(17, 24, "  ENTER 1 OR 2                   ")) {
            keys = {monitor};
            return "monitor";
        }
        if (cursor_at(23, 48) && shows(23, 30, "ENTER SELECTION ?")) {
            if (!menu_script.empty()) {
                keys = {next(menu_script), kEnter};
                return "menu";
            }
            keys = {bought || !buy_first_offer ? "4" : "1", kEnter};
            bought = true;
            return "menu";
        }
        if (cursor_at(18, 50) && shows(18, 30, "PLACE WAGER (Y/N) ?")) {
            keys = {wager, kEnter};
            return "wager";
        }
        if (cursor_at(22, 55) && shows(22, 28, "SELL AN INVESTMENT (Y/N) ?")) {
            // Sell only while the balance sheet shows negative cash.
            keys = {text_at(4, 2, 1) == "-" ? "y" : "n", kEnter};
            if (!sell_script.empty()) keys[0] = next(sell_script);
            return "sell";
        }
        if (cursor_at(22, 47) && shows(22, 28, "ENTER ITEM NUMBER")) {
            keys = {"1", kEnter};
            return "item";
        }
        if (cursor_at(22, 50) && shows(22, 28, "GO TO NEXT PAGE (Y/N)")) {
            keys = {"n", kEnter};
            return "page";
        }
        if (cursor_at(21, 54) && shows(21, 28, press_any)) {
            keys = {"x"};
            if (shows(6, 9, " CONGRATULATIONS!!!")) return "half million";
            if (shows(7, 30, "YOU HAVE JUST EXCEEDED")) return "million";
            if (shows(10, 35, "BANKRUPTCY")) return "bankruptcy";
            return "?";
        }
        if (cursor_at(22, 54) && shows(22, 28, press_any)) {
            keys = {"x"};
            // The year's last prompt stands on the FORTUNET screen, or, in a
            // game continued after year 1, over the start-up's monitor question.
            if (shows(2, 2, "FORTUNET") || shows(10, 24, "  PLEASE INDICATE MONITOR TYPE:  ") ||
                !shows(1, 38, "YEAR"))
                return "close year";
            if (shows(1, 38, "YEAR")) return "review";
            return "?";
        }
        if (cursor_at(25, 54) && shows(25, 28, press_any)) {
            keys = {"x"};
            return "report";
        }
        return "?";
    }

    static void on_wait() {
        Player &p = *active;
        std::vector<std::string> keys;
        std::string what = p.read_screen(keys);
        p.seen.push_back({what, screen});
        if (what == "?") ADD_FAILURE() << "a screen the player cannot read:\n" << screen_dump();
        if (what == "?" || p.stop(p.seen) || p.seen.size() > 400) throw ScriptEnded{};
        for (const auto &k : keys) push_key(k);
    }
};

const char *const kAxis = "+---------+---------+---------+---------+---------+---------+-----";

// True once the last wait is one of `kinds` and a report came before it.
bool after_report(const std::vector<Seen> &seen, std::initializer_list<const char *> kinds) {
    bool report = false;
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) report = report || seen[i].what == "report";
    if (!report) return false;
    for (const char *k : kinds)
        if (seen.back().what == k) return true;
    return false;
}

using EconomyScenario = GameTest;

// A new game from the title screen: one purchase in year 1, then "4" every
// year, every wager taken, no sale, up to the sell question of year 6.
TEST_F(EconomyScenario, FiveYearsFromTheTitleScreenToTheFirstReport) {
    const struct {
        const char *monitor;
        int bar_bg[5]; // background of each bar: rows 6, 9, 12, 15, 18
        int bar_fg;
    } monitors[] = {{"2", {3, 4, 2, 7, 6}, 15}, {"1", {7, 7, 7, 7, 7}, 0}};
    const int bar_rows[5] = {6, 9, 12, 15, 18};

    for (const auto &m : monitors) {
        SCOPED_TRACE(m.monitor[0] == '2' ? "colour" : "monochrome");
        reset_everything();
        Player player;
        player.monitor = m.monitor;
        player.wager = "y";
        player.stop = [](const std::vector<Seen> &seen) {
            return after_report(seen, {"review", "sell"});
        };
        ASSERT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
        const std::string story = player.story();
        SCOPED_TRACE(story);
        ASSERT_EQ(story.rfind("title rules monitor menu menu ", 0), 0u);

        // Five year ends, each closed by its prompt on the FORTUNET screen of
        // the year, the holding's progress marker removed from row 20.
        auto closes = player.all("close year");
        ASSERT_EQ(closes.size(), 5u);
        for (int y = 1; y <= 5; ++y) {
            SCOPED_TRACE(testing::Message() << "year end " << y);
            const Seen &c = *closes[y - 1];
            EXPECT_EQ(c.text(2, 38, 7), "YEAR " + std::to_string(y) + " ");
            EXPECT_EQ(c.text(22, 28, 25), "PRESS ANY KEY TO CONTINUE");
            EXPECT_EQ(c.text(20, 1, 80), std::string(80, ' '));
        }

        // Years 2 to 6 each begin with the main screen and its review; the net
        // worth shown there is the one the report charts for the year before.
        auto sells = player.all("sell");
        ASSERT_EQ(sells.size(), 5u);
        float net_worth[6] = {};
        for (int y = 2; y <= 6; ++y) {
            const Seen &s = *sells[y - 2];
            EXPECT_EQ(s.text(1, 38, 7), "YEAR " + std::to_string(y) + " ");
            net_worth[y - 1] = static_cast<float>(s.number(4, 67));
            EXPECT_GT(net_worth[y - 1], 0);
            EXPECT_LT(net_worth[y - 1], 500000); // the doubled scale of the first band
        }

        // The report follows the fifth year end at once and waits on row 25.
        const std::size_t report_at = story.find("close year report sell");
        EXPECT_NE(report_at, std::string::npos);
        ASSERT_EQ(player.all("report").size(), 1u);
        const Seen &r = *player.first("report");
        EXPECT_EQ(r.text(1, 1, 80),
                  std::string(22, ' ') + "FIVE YEAR REPORT OF NET WORTH" + std::string(29, ' '));
        EXPECT_EQ(r.text(2, 27, 22), "FOR YEARS 1 THROUGH 5 ");
        EXPECT_EQ(r.text(2, 1, 26) + r.text(2, 49, 32), std::string(58, ' '));
        EXPECT_EQ(r.text(21, 1, 80), "    " + std::string(kAxis) + std::string(10, ' '));
        EXPECT_EQ(r.text(22, 1, 80),
                  "    0        100       200       300       400       500       600   "
                  "(thousands)");
        EXPECT_EQ(r.text(25, 28, 25), "PRESS ANY KEY TO CONTINUE");
        EXPECT_EQ(r.text(25, 1, 27) + r.text(25, 53, 28), std::string(55, ' '));
        EXPECT_EQ(r.at(25, 28).fg, m.bar_fg == 15 ? 15 : 7);
        EXPECT_EQ(r.screen.border, 0);
        for (int b = 0; b < 5; ++b) {
            const int year = b + 1, row = bar_rows[b];
            SCOPED_TRACE(testing::Message() << "bar of year " << year);
            const float worth = net_worth[year];
            const int last = static_cast<int>(std::floor(worth * 60 / 1200000)) * 2 + 4;
            EXPECT_EQ(r.text(row, 1, 8), "     " + std::to_string(year) + "  ");
            for (int col = 5; col <= last; ++col) {
                EXPECT_EQ(r.at(row, col).bg, m.bar_bg[b]) << col;
                EXPECT_EQ(r.at(row, col).fg, m.bar_fg) << col;
            }
            EXPECT_EQ(r.at(row, last + 1).bg, 0);
            EXPECT_EQ(r.text(row, last + 1, 80 - last), std::string(80 - last, ' '));
            EXPECT_EQ(r.at(row + 1, 5).bg, 0);
        }

        // Play goes on to the main screen of year 6.
        const Seen &year6 = player.seen.back();
        EXPECT_EQ(year6.what, "sell");
        EXPECT_EQ(year6.text(1, 38, 7), "YEAR 6 ");
        EXPECT_EQ(year6.text(3, 4, 4), "CASH");
        EXPECT_EQ(year6.text(25, 3, 11), "ECON CLMT: ");
        EXPECT_EQ(year6.text(22, 28, 26), "SELL AN INVESTMENT (Y/N) ?");
        EXPECT_EQ(year6.at(1, 1).bg, m.bar_fg == 15 ? 1 : 0);
    }
}

// A game saved in year 3 with no holdings, as the save writes it.
void write_rich_saved_game(const std::string &cash) {
    std::ofstream game("CAPI.DAT", std::ios::binary);
    game << "3," << cash << ",0,0,0,0," << cash
         << ",\"EQUILIBRIUM\",50,\" 8.8\",\" 7.6\",\"2\",0,0,0\r\n";
    for (int i = 0; i < 20; ++i) game << (i < 2 ? "150000" : "0") << "\r\n";
    std::ofstream assets("ASSET.DAT", std::ios::binary);
    for (int k = 1; k <= 62; ++k) {
        for (int line = 0; line < 4; ++line) assets << "\"\",\"\",\"\",\"\"\r\n";
        assets << "\"\"\r\n";
    }
}

// Continuing a game rich enough for the milestones: their screens come
// before the first main screen (and so before the monitor question), and the
// next year end charges the living expenses instead of adding the savings.
TEST_F(EconomyScenario, AContinuedRichGameShowsTheMilestonesAndPaysLivingExpenses) {
    const struct {
        const char *cash;
        const char *story;
        const char *cash_next_year; // cash - 30,000 + 7.6 per cent interest
    } cases[] = {
        {"600000", "title rules half million monitor close year review ", " 615600 "},
        {"1200000", "title rules half million million monitor close year review ", " 1261200 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cash);
        reset_everything();
        write_rich_saved_game(c.cash);
        Player player;
        player.continue_answer = "y";
        player.stop = [](const std::vector<Seen> &seen) { return seen.back().what == "review"; };
        ASSERT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
        EXPECT_EQ(player.story(), c.story);

        // Shown before the monitor question: in the monochrome colours.
        const Seen *half = player.first("half million");
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->text(6, 9, 62),
                  " CONGRATULATIONS!!!   CONGRATULATIONS!!!   CONGRATULATIONS!!! ");
        EXPECT_EQ(half->text(11, 14, 52), "YOU HAVE JUST OBTAINED A NET WORTH OF OVER $500,000.");
        EXPECT_EQ(half->text(13, 14, 52), "AND THEREFORE AN ANNUAL ADJUSTMENT OF $30,000 WILL  ");
        EXPECT_EQ(half->text(21, 28, 25), "PRESS ANY KEY TO CONTINUE");
        EXPECT_EQ(half->text(1, 1, 80), std::string(80, ' ')); // no main screen behind it
        EXPECT_EQ(half->at(11, 14).fg, 7);
        if (const Seen *million = player.first("million")) {
            EXPECT_EQ(million->text(12, 1, 8), "$$$$$$$$");
            EXPECT_EQ(million->at(12, 1).fg, 0); // black on light grey
            EXPECT_EQ(million->at(12, 1).bg, 7);
        }

        // Then the main screen of the loaded game under the monitor question.
        const Seen &monitor = *player.first("monitor");
        EXPECT_EQ(monitor.text(1, 38, 7), "YEAR 3 ");
        EXPECT_EQ(monitor.text(4, 2, static_cast<int>(std::strlen(c.cash)) + 2),
                  std::string(" ") + c.cash + " ");

        // The year end of year 3, then year 4 with the charge made and no
        // milestone screen again.
        const Seen &review = *player.first("review");
        EXPECT_EQ(review.text(1, 38, 7), "YEAR 4 ");
        EXPECT_EQ(review.text(4, 2, static_cast<int>(std::strlen(c.cash_next_year))),
                  c.cash_next_year);
        EXPECT_EQ(review.text(4, 67, static_cast<int>(std::strlen(c.cash_next_year))),
                  c.cash_next_year);
    }
}

std::string file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Four years of purchases, year ends and a sale on a clock that stands still,
// saved at the menu of year 4: the files are the bytes this game has always
// written for it (kept in economy/saved/).
TEST_F(EconomyScenario, AGameOfPurchasesYearEndsAndASaleSavesTheKnownBytes) {
    Player player;
    player.wager = "y";
    player.menu_script = {"1", "2", "3", "4", "1", "4", "4", "6"};
    player.sell_script = {"n", "y", "n", "n", "n"};
    const RunResult r = run_program_scripted();
    ASSERT_EQ(r.outcome, Outcome::EndProgram) << player.story() << screen_dump();
    const std::string story = player.story();
    SCOPED_TRACE(story);
    EXPECT_NE(story.find("item"), std::string::npos) << "a holding was sold";
    EXPECT_EQ(player.all("close year").size(), 3u);
    const std::string saved = CAPITOLIUM_SAVED_GAMES;
    for (const char *name : {"CAPI.DAT", "ASSET.DAT"}) {
        SCOPED_TRACE(name);
        const std::string expected = file_bytes(saved + "/" + name);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(file_bytes(name), expected);
    }
}

} // namespace
} // namespace cap::test
