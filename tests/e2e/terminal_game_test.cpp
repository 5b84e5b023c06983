// SPDX-License-Identifier: MIT
// A player's year in a real terminal: new game, monitor question, year menu,
// a purchase, the review, the FORTUNET, the year end and the next year; saving
// with "6" and continuing at the next start. Offers and events are drawn at
// random, so the checks hold for whatever the draws are.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

const char *const kSelection = "ENTER SELECTION ?";
const char *const kSell = "SELL AN INVESTMENT (Y/N) ?";

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

bool on_screen(const ShownScreen &s, const std::string &text) {
    for (int r = 1; r <= static_cast<int>(s.rows.size()); ++r)
        if (s.row(r).find(text) != std::string::npos) return true;
    return false;
}

// The cash figure of the balance sheet drawn at the given row.
std::string cash_at(const ShownScreen &s, int row) {
    return trimmed(s.text(row, 1, 10));
}

// Title, rules, a new game: leaves the monitor question on the screen.
bool reach_monitor_question(Terminal &t) {
    if (!t.expect_text(23, 26, "(press any key to continue)")) return false;
    t.keys({"Space"});
    if (!t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ")) return false;
    t.type("n");
    return t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  ");
}

bool reach_year_menu(Terminal &t, const std::string &monitor) {
    if (!reach_monitor_question(t)) return false;
    t.type(monitor);
    return t.expect_text(23, 30, kSelection);
}

void answer(Terminal &t, const std::string &text) {
    t.type(text);
    t.keys({"Enter"});
}

// Buys the first offer the cash suffices for; its position, or 0.
int buy_an_offer(Terminal &t) {
    std::string cash = cash_at(t.shown(), 2);
    for (int k = 1; k <= 3; ++k) {
        answer(t, std::to_string(k));
        if (t.wait_until([&](const ShownScreen &s) { return cash_at(s, 2) != cash; }, 3s)) {
            t.expect_text(23, 30, kSelection);
            return k;
        }
    }
    return 0;
}

// "4" at the year menu, through the FORTUNET (declining a wager) to the
// year end's prompt, and on to the next year's review.
void advance_a_year(Terminal &t, int year) {
    answer(t, "4");
    ASSERT_TRUE(t.expect_text(2, 2, "FORTUNET"));
    ShownScreen s = t.shown();
    EXPECT_NE(s.row(2).find("YEAR " + std::to_string(year)), std::string::npos) << s.dump();
    ASSERT_TRUE(t.wait_until([](const ShownScreen &s) {
        return on_screen(s, "PLACE WAGER (Y/N) ?") ||
               s.text(22, 28, 25) == "PRESS ANY KEY TO CONTINUE";
    }));
    if (on_screen(t.shown(), "PLACE WAGER (Y/N) ?")) {
        answer(t, "n");
        ASSERT_TRUE(t.expect_text(22, 28, "PRESS ANY KEY TO CONTINUE"));
    }
    s = t.shown();
    EXPECT_EQ(s.text(7, 6, 3), "A. ") << s.dump();
    EXPECT_EQ(s.text(11, 6, 3), "B. ") << s.dump();
    t.keys({"Space"});
    ASSERT_TRUE(t.expect_text(1, 38, "YEAR " + std::to_string(year + 1)));
}

TEST(PlayingAYear, ColourMonitorFromNewGameToTheNextYearMenu) {
    Terminal t;
    ASSERT_TRUE(reach_monitor_question(t));
    ShownScreen s = t.shown();
    // The question's grey box over the new game's main screen.
    EXPECT_EQ(s.at(10, 30).fg, ansi_of(0));
    EXPECT_EQ(s.at(10, 30).bg, ansi_of(7));
    EXPECT_EQ(s.at(18, 56).bg, ansi_of(7));
    EXPECT_EQ(s.text(1, 38, 6), "YEAR 1");
    EXPECT_EQ(s.text(25, 3, 22), "ECON CLMT: EQUILIBRIUM");
    EXPECT_EQ(cash_at(s, 4), "105000");

    t.type("x"); // not an answer: the question stays
    t.type("2");
    ASSERT_TRUE(t.expect_text(23, 30, kSelection));
    s = t.shown();
    EXPECT_EQ(s.text(17, 10, 21), "4. ADVANCE TO YEAR  2");
    EXPECT_EQ(s.at(23, 30).fg, ansi_of(15));
    EXPECT_EQ(s.at(23, 30).bg, ansi_of(1));
    EXPECT_EQ(cash_at(s, 2), "105000");

    int bought = buy_an_offer(t);
    ASSERT_GT(bought, 0) << t.shown().dump();
    s = t.shown();
    EXPECT_NE(s.at(4 * bought + 1, 10).bg, ansi_of(1)) << "the bought offer's label is marked";

    answer(t, "5");
    ASSERT_TRUE(t.expect_somewhere(kSell));
    s = t.shown();
    EXPECT_EQ(s.text(6, 4, 4), "ITEM");
    EXPECT_EQ(trimmed(s.text(8, 1, 6)), "1") << s.dump();
    answer(t, "n");
    ASSERT_TRUE(t.expect_text(23, 30, kSelection));
    EXPECT_EQ(t.shown().text(17, 10, 21), "4. ADVANCE TO YEAR  2");

    advance_a_year(t, 1);
    ASSERT_TRUE(t.expect_somewhere(kSell)); // the review of year 2 shows the holding
    EXPECT_EQ(trimmed(t.shown().text(8, 1, 6)), "1");
    answer(t, "n");
    ASSERT_TRUE(t.expect_text(23, 30, kSelection));
    EXPECT_TRUE(t.expect_text(17, 10, "4. ADVANCE TO YEAR  3"));
}

struct LocaleCase {
    const char *name;
    const char *lang;
    const char *rule; // how the FORTUNET's double line shows
};

void PrintTo(const LocaleCase &c, std::ostream *os) {
    *os << c.name;
}

class MonochromeFortunet : public ::testing::TestWithParam<LocaleCase> {};

// The monochrome FORTUNET draws a double line of code 205 across row 4.
TEST_P(MonochromeFortunet, ShowsTheDoubleLineInTheTerminalsCharacters) {
    Terminal t({.lang = GetParam().lang});
    ASSERT_TRUE(reach_year_menu(t, "1"));
    ShownScreen s = t.shown();
    EXPECT_EQ(s.at(23, 30).fg, ansi_of(7));
    EXPECT_EQ(s.at(23, 30).bg, ansi_of(0));
    EXPECT_NE(s.at(10, 30).bg, ansi_of(7)) << "the question's box is cleared away";

    answer(t, "4");
    std::string rule;
    for (int i = 0; i < 79; ++i) rule += GetParam().rule;
    ASSERT_TRUE(t.expect_text(4, 1, rule));
    if (std::string(GetParam().lang) != "C") return;
    s = t.shown();
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const std::string &g = s.at(r, c).glyph;
            ASSERT_TRUE(g.size() == 1 && g[0] >= 32 && g[0] < 127) << r << "," << c << s.dump();
        }
}

const LocaleCase kLocales[] = {
    {"Utf8", "C.UTF-8", "\u2550"},
    {"AsciiInTheCLocale", "C", "="},
};

INSTANTIATE_TEST_SUITE_P(Locales, MonochromeFortunet, ::testing::ValuesIn(kLocales),
                         [](const auto &info) { return std::string(info.param.name); });

std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SavedGame, SixSavesAndEndsAndTheNextStartContinues) {
    std::string cash;
    std::vector<std::pair<std::string, std::string>> saved;
    {
        Terminal t(recorded_start());
        ASSERT_TRUE(at_year_menu(t));
        ASSERT_GT(buy_an_offer(t), 0) << t.shown().dump();
        cash = cash_at(t.shown(), 2);
        t.type("6");
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_EQ(t.settings_after(), t.settings_before());
        EXPECT_EQ(t.pane_format("#{cursor_flag} #{alternate_on}"), "1 0");
        // The shell is told where the game is and how to go on (the line wraps).
        const ShownScreen after = t.shown();
        std::string shown;
        for (int r = 1; r <= 25; ++r) shown += after.row(r);
        const std::string line = "The game is saved in " + t.folder().string() +
                                 ". To continue it, run " + CAPITOLIUM_BINARY +
                                 " in that folder and answer Y.";
        EXPECT_NE(shown.find(line), std::string::npos) << after.dump();
        for (const char *name : {"CAPI.DAT", "ASSET.DAT"}) {
            ASSERT_TRUE(std::filesystem::exists(t.folder() / name)) << name;
            saved.emplace_back(name, read_file(t.folder() / name));
        }
    }
    Terminal t({.files = saved});
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.keys({"Enter"});
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.type("y");
    ASSERT_TRUE(t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    EXPECT_EQ(cash_at(t.shown(), 4), cash);
    t.type("2");
    // Saved in year 1: the game goes on at the year menu of year 1.
    ASSERT_TRUE(t.expect_text(23, 30, kSelection));
    EXPECT_EQ(cash_at(t.shown(), 2), cash);
    EXPECT_EQ(t.shown().text(17, 10, 21), "4. ADVANCE TO YEAR  2");
    answer(t, "5");
    ASSERT_TRUE(t.expect_somewhere(kSell));
    EXPECT_EQ(trimmed(t.shown().text(8, 1, 6)), "1");
}

// Another game holds the folder's lock (it is writing its own save): the
// game says that it waits, and every way out still works.
struct WhileLocked {
    const char *name;
    const char *key; // pressed while waiting, or none: the other game finishes
    int status;
    bool saved;
};

void PrintTo(const WhileLocked &w, std::ostream *os) {
    *os << w.name;
}

class SavingWhileLocked : public ::testing::TestWithParam<WhileLocked> {};

TEST_P(SavingWhileLocked, SaysThatItWaitsAndEndsAsAsked) {
    const WhileLocked &w = GetParam();
    Terminal t(recorded_start());
    ASSERT_TRUE(at_year_menu(t));
    int lock = ::open(t.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    t.type("6");
    EXPECT_TRUE(
        t.expect_text(25, 1, "ANOTHER GAME IS USING THE SAVED GAME: WAITING. ESC TO QUIT."));
    if (w.key != nullptr)
        t.keys({w.key});
    else
        ::close(lock);
    EXPECT_EQ(t.wait_exit(), w.status);
    if (w.key != nullptr) ::close(lock);
    EXPECT_EQ(t.settings_after(), t.settings_before());
    EXPECT_EQ(std::filesystem::exists(t.folder() / "CAPI.DAT"), w.saved);
    EXPECT_EQ(std::filesystem::exists(t.folder() / "ASSET.DAT"), w.saved);
}

const WhileLocked kWhileLocked[] = {
    {"TheOtherGameFinishes", nullptr, 0, true},
    {"Esc", "Escape", 0, false},
    {"CtrlC", "C-c", 128 + SIGINT, false},
};

INSTANTIATE_TEST_SUITE_P(Terminal, SavingWhileLocked, ::testing::ValuesIn(kWhileLocked),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LeavingAGame, EscAtTheYearMenuEndsWithoutSaving) {
    Terminal t(recorded_start());
    ASSERT_TRUE(at_year_menu(t));
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.settings_after(), t.settings_before());
    EXPECT_EQ(t.pane_format("#{cursor_flag} #{alternate_on}"), "1 0");
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

// Alt with a key, and keys whose sequences the terminal description lacks,
// start with an Esc byte: they must not end the game as the Esc key does.
TEST(LeavingAGame, AltKeysAndUnknownSequencesAreNoEsc) {
    Terminal t(recorded_start());
    ASSERT_TRUE(at_year_menu(t));
    ShownScreen before = t.shown();
    t.keys({"M-x", "M-1", "KP5", "C-Up"});
    t.type("\x1b[99~");
    t.type("\x1bOu");
    // Still answering: "5" opens the review of no holdings.
    answer(t, "5");
    EXPECT_TRUE(t.expect_text(22, 28, "PRESS ANY KEY TO CONTINUE"));
    EXPECT_NE(t.game_pid(), 0) << "the game ended";
    // At a key wait, Alt with a key is any key.
    t.keys({"M-y"});
    EXPECT_TRUE(t.expect_text(23, 30, kSelection));
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

TEST(Resizing, TheYearMenuComesBackWholeAfterEveryResize) {
    Terminal t(recorded_start());
    ASSERT_TRUE(at_year_menu(t));
    ShownScreen before = t.shown();
    auto same_at = [&](int top, int left) {
        return [&, top, left](const ShownScreen &s) {
            for (int r = 1; r <= 25; ++r)
                if (s.text(top + r, left + 1, 80) != before.row(r)) return false;
            return true;
        };
    };
    t.resize(90, 27);
    EXPECT_TRUE(t.wait_until(same_at(1, 5))) << t.shown().dump();
    EXPECT_EQ(t.shown().at(1, 1).bg, ansi_of(1)) << "the blue border around it";
    t.resize(80, 20);
    ASSERT_TRUE(t.expect_somewhere("THIS ONE IS 80 x 20"));
    t.resize(80, 25);
    EXPECT_TRUE(t.wait_until(same_at(0, 0))) << t.shown().dump();
    // Still the same prompt, still answering: the review of no holdings.
    answer(t, "5");
    EXPECT_TRUE(t.expect_text(22, 28, "PRESS ANY KEY TO CONTINUE"));
    EXPECT_EQ(t.shown().text(1, 38, 6), "YEAR 1");
}

// A locale whose numbers have a decimal comma changes nothing: the saved
// game's numbers are read with their decimal point.
TEST(Locales, ADecimalCommaLocaleReadsTheSavedNumbersRight) {
    char pattern[] = "/tmp/capitolium-locale-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::path locales = pattern;
    CommandResult made = run_command(
        {"localedef", "-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()}, 60s, true);
    if (!std::filesystem::exists(locales / "de_DE.UTF-8")) {
        std::filesystem::remove_all(locales);
        GTEST_SKIP() << "no German locale can be made here: " << made.output;
    }
    std::vector<std::pair<std::string, std::string>> saved;
    {
        Terminal t(recorded_start());
        ASSERT_TRUE(at_year_menu(t));
        t.type("6");
        ASSERT_EQ(t.wait_exit(), 0);
        for (const char *name : {"CAPI.DAT", "ASSET.DAT"})
            saved.emplace_back(name, read_file(t.folder() / name));
    }
    // The cash in exponent form, as the game writes large numbers.
    std::string &game = saved[0].second;
    ASSERT_EQ(game.rfind("1,105000,", 0), 0u) << game.substr(0, 80);
    game.replace(0, 9, "1,4.5E+05,");

    Terminal t({.lang = "de_DE.UTF-8", .env = {"LOCPATH=" + locales.string()}, .files = saved});
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.keys({"Enter"});
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.type("y");
    ASSERT_TRUE(t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    EXPECT_EQ(cash_at(t.shown(), 4), "450000") << t.shown().dump();
    std::filesystem::remove_all(locales);
}

} // namespace
} // namespace cap::e2e
