// SPDX-License-Identifier: MIT
// Whole games driven by keys: "6" at every kind of answer saves and ends the
// program, and the next start continues from the files; Esc at every kind of
// prompt ends the program and writes nothing. A scripted player reads the
// screen at each wait to know which prompt it faces, so games whose draws
// differ are still answered sensibly.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console/number_text.h"
#include "platform/services.h"
#include "support/file_calls.h"
#include "support/folder_helpers.h"
#include "support/harness.h"
#include "support/persist_helpers.h"

namespace cap {
namespace {

using namespace cap::test;
namespace fs = std::filesystem;

enum class Prompt {
    Title,
    Continue,
    Monitor,
    YearMenu,
    Sell,
    Page,
    Item,
    Wager,
    YearClose, // the key that closes a year, under the FORTUNET
    AnyKey,    // any other "PRESS ANY KEY TO CONTINUE"
    Told,      // a word about the files before the title: a repair, a report
    Other,
};

const char *prompt_name(Prompt p) {
    static const char *names[] = {"title",      "continue", "monitor",     "year menu",
                                  "sell",       "page",     "item number", "wager",
                                  "year close", "any key",  "told",        "other"};
    return names[static_cast<int>(p)];
}

bool at_cursor(int row, int col) {
    return screen.row == row && screen.col == col;
}

bool shows(int row, int col, const std::string &text) {
    return text_at(row, col, static_cast<int>(text.size())) == text;
}

bool shows_anywhere(const std::string &text) {
    for (int row = 1; row <= kRows; ++row)
        if (row_text(row).find(text) != std::string::npos) return true;
    return false;
}

// The prompt the game waits at, told by the cursor and the text beside it.
Prompt prompt_shown() {
    if (at_cursor(23, 55) && shows(23, 26, "(press any key to continue)")) return Prompt::Title;
    if (at_cursor(21, 54) && shows(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "))
        return Prompt::Continue;
    if (at_cursor(23, 48) && shows(23, 30, "ENTER SELECTION ?")) return Prompt::YearMenu;
    if (at_cursor(22, 55) && shows(22, 28, "SELL AN INVESTMENT (Y/N) ?")) return Prompt::Sell;
    if (at_cursor(22, 50) && shows(22, 28, "GO TO NEXT PAGE (Y/N)")) return Prompt::Page;
    if (at_cursor(22, 47) && shows(22, 28, "ENTER ITEM NUMBER")) return Prompt::Item;
    if (at_cursor(18, 50) && shows(18, 30, "PLACE WAGER (Y/N) ?")) return Prompt::Wager;
    if (screen.col == 54 && shows_anywhere("PRESS ANY KEY TO CONTINUE"))
        return shows(2, 2, "FORTUNET") ? Prompt::YearClose : Prompt::AnyKey;
    if (shows(17, 24, "  ENTER 1 OR 2")) return Prompt::Monitor;
    if (at_cursor(15, 27) && shows(15, 2, "PRESS ANY KEY TO CONTINUE")) return Prompt::Told;
    return Prompt::Other;
}

// The year the screen shows: the year menu's next year less one, the
// FORTUNET banner's year, or the main screen's; 0 when none is shown.
int year_shown(Prompt p) {
    if (p == Prompt::YearMenu && shows(17, 10, "4. ADVANCE TO YEAR "))
        return static_cast<int>(text_to_number(text_at(17, 29, 4))) - 1;
    if (shows(2, 38, "YEAR") && shows(2, 2, "FORTUNET"))
        return static_cast<int>(text_to_number(text_at(2, 42, 4)));
    if (shows(1, 38, "YEAR")) return static_cast<int>(text_to_number(text_at(1, 42, 4)));
    return 0;
}

// The cash on the year menu's balance sheet (values on row 2).
float menu_cash() {
    return static_cast<float>(text_to_number(text_at(2, 1, 13)));
}

struct Seen {
    Prompt prompt;
    int year;
};

// A player who answers each prompt as the plan says and plays on otherwise:
// advancing the years, declining to sell, page or wager.
struct Player {
    bool continue_game = false;
    Prompt target = Prompt::Other; // where the final key is pressed
    int target_year = 0;           // 0: the first such prompt in any year
    std::string final_key = "6";
    bool buy_first = false;  // buy one offer at the first year menu
    bool sell_first = false; // sell the first holding at the first review
    // The second start: stop at the first prompt for which this is true.
    std::function<bool(Prompt, int)> stop_when;

    bool reached = false;
    int reached_year = 0;
    std::vector<Seen> seen;
    bool bought = false;
    bool sold = false;
    int tries = 0;
    float cash_before_try = 0;
    std::map<int, bool> reviewed;
    std::vector<std::string> told; // row 11 of each word before the title
};

Player player;

std::string seen_text() {
    std::string s;
    for (const Seen &x : player.seen)
        s += std::string(prompt_name(x.prompt)) + " " + std::to_string(x.year) + ", ";
    return s;
}

std::vector<std::string> answer(Prompt p, int year) {
    Player &pl = player;
    const bool wants_review = pl.target == Prompt::Sell || pl.target == Prompt::Item ||
                              pl.target == Prompt::Page || pl.sell_first;
    if (p == Prompt::YearMenu && pl.buy_first && !pl.bought && pl.tries > 0 &&
        menu_cash() < pl.cash_before_try)
        pl.bought = true;
    // A purchase or a sale asked for comes before the final key.
    const bool done_first = (!pl.sell_first || pl.sold) &&
                            (!pl.buy_first || pl.bought || pl.target != Prompt::YearMenu);
    if (p == pl.target && (pl.target_year == 0 || year == pl.target_year) && done_first) {
        pl.reached = true;
        pl.reached_year = year;
        return {pl.final_key};
    }
    switch (p) {
    case Prompt::Title:
        return {"x"};
    case Prompt::Continue:
        return {pl.continue_game ? "Y" : "N"};
    case Prompt::Monitor:
        return {"2"};
    case Prompt::YearMenu:
        if (pl.buy_first && !pl.bought && pl.tries < 3) {
            pl.cash_before_try = menu_cash();
            return {std::to_string(++pl.tries), kEnter};
        }
        if (wants_review && (pl.target_year == 0 || year == pl.target_year) && !pl.reviewed[year]) {
            pl.reviewed[year] = true;
            return {"5", kEnter};
        }
        return {"4", kEnter};
    case Prompt::Sell:
        return {pl.target == Prompt::Item || (pl.sell_first && !pl.sold) ? "Y" : "N", kEnter};
    case Prompt::Page:
        return {"N", kEnter};
    case Prompt::Item:
        if (pl.sell_first && !pl.sold) {
            pl.sold = true;
            return {"1", kEnter};
        }
        return {"9", "9", kEnter};
    case Prompt::Wager:
        return {"N", kEnter};
    case Prompt::YearClose:
    case Prompt::AnyKey:
    case Prompt::Told:
        return {"x"};
    case Prompt::Other:
        break;
    }
    return {};
}

void player_await_input() {
    const Prompt p = prompt_shown();
    const int year = year_shown(p);
    if (player.reached || player.seen.size() > 200) throw ScriptEnded{};
    player.seen.push_back({p, year});
    if (p == Prompt::Told) player.told.push_back(row_trimmed(11) + " / " + row_trimmed(13));
    if (player.stop_when && player.stop_when(p, year)) throw ScriptEnded{};
    if (p == Prompt::Other) {
        ADD_FAILURE() << "an unknown prompt after " << seen_text() << "\n" << screen_dump();
        throw ScriptEnded{};
    }
    for (const std::string &key : answer(p, year)) press({key});
}

RunResult play(const Player &plan) {
    reset_everything();
    player = plan;
    platform.await_input = player_await_input;
    return run_program_scripted();
}

bool screen_is_blank() {
    for (int row = 1; row <= kRows; ++row)
        if (!row_trimmed(row).empty()) return false;
    return true;
}

std::vector<std::string> folder_entries() {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Item `index` of line 1 of CAPI.DAT.
std::string game_item(int index) {
    const std::string line = crlf_lines(file_bytes("CAPI.DAT")).at(0);
    std::size_t pos = 0;
    for (int i = 0; i < index; ++i) pos = line.find(',', pos) + 1;
    return line.substr(pos, line.find(',', pos) - pos);
}

// A saved game of the given year with `holdings` stocks of 1,000 dollars.
void write_saved_game(int year, int holdings) {
    const int stocks = 1000 * holdings;
    const int cash = 50000;
    std::string capi = std::to_string(year) + "," + std::to_string(cash) + ",0," +
                       std::to_string(stocks) + ",0,0," + std::to_string(cash + stocks) +
                       ",\"EQUILIBRIUM\",50,\" 8.8\",\" 7.6\",\"2\"," + std::to_string(holdings) +
                       ",0,0\r\n";
    for (int n = 1; n <= 20; ++n) capi += (n < year ? "100000" : "0") + std::string("\r\n");
    std::string asset;
    for (int k = 1; k <= 62; ++k) {
        if (k <= holdings) {
            asset += "\" 93\",\"HOLDING " + std::to_string(k) + "\",\" 1\",\" 1000\"\r\n";
            asset += "\" 0\",\" 2\",\" 1000\",\" 0\"\r\n";
            asset += "\" 10\",\" 5\",\" 10\",\" 10\"\r\n";
            asset += "\" 3\",\" 0\",\"\",\" 1000\"\r\n";
            asset += "\"\"\r\n";
        } else {
            for (int l = 0; l < 4; ++l) asset += "\"\",\"\",\"\",\"\"\r\n";
            asset += "\"\"\r\n";
        }
    }
    write_file("CAPI.DAT", capi);
    write_file("ASSET.DAT", asset);
}

// ---- "6" at every kind of answer ----

struct SaveCase {
    const char *name;
    Prompt prompt;
    int year;        // the year in which "6" is pressed (0: the first wager found)
    int saved_files; // a saved game of that year with 8 holdings to start from; 0: a new game
    bool buy;
};

void PrintTo(const SaveCase &c, std::ostream *os) {
    *os << c.name;
}

const SaveCase kSaveCases[] = {
    {"YearMenuOfYearOne", Prompt::YearMenu, 1, 0, false},
    {"YearMenuOfYearTwo", Prompt::YearMenu, 2, 0, false},
    {"SellQuestionInYearOne", Prompt::Sell, 1, 0, true},
    {"SellQuestionInYearTwo", Prompt::Sell, 2, 0, true},
    {"ItemNumberInYearOne", Prompt::Item, 1, 0, true},
    {"ItemNumberInYearTwo", Prompt::Item, 2, 0, true},
    {"PagePromptInYearOne", Prompt::Page, 1, 1, false},
    {"PagePromptInYearThree", Prompt::Page, 3, 2, false},
};

class SaveAnywhere : public GameTest, public ::testing::WithParamInterface<SaveCase> {};

// What a second start shows: a game saved in year 1 goes to its menu, a
// later one to that year's end and then the following year's main screen.
void expect_continued(int saved_year, const std::string &saved_cash) {
    Player second;
    second.continue_game = true;
    second.stop_when = [saved_year](Prompt p, int year) {
        if (saved_year == 1) return p == Prompt::YearMenu;
        return year == saved_year + 1 && (p == Prompt::Sell || p == Prompt::Page ||
                                          p == Prompt::AnyKey || p == Prompt::YearMenu);
    };
    const std::string capi = file_bytes("CAPI.DAT"), asset = file_bytes("ASSET.DAT");
    ASSERT_EQ(play(second).outcome, Outcome::ScriptEnded);
    const std::vector<Seen> &seen = player.seen;
    ASSERT_GE(seen.size(), 4u) << seen_text();
    EXPECT_EQ(seen[0].prompt, Prompt::Title);
    EXPECT_EQ(seen[1].prompt, Prompt::Continue);
    EXPECT_EQ(seen[2].prompt, Prompt::Monitor);
    if (saved_year == 1) {
        ASSERT_EQ(seen.size(), 4u) << seen_text();
        EXPECT_EQ(seen[3].prompt, Prompt::YearMenu);
        EXPECT_EQ(text_at(17, 10, 22), "4. ADVANCE TO YEAR  2 ") << screen_dump();
        EXPECT_EQ(text_at(2, 2, static_cast<int>(saved_cash.size()) + 2), " " + saved_cash + " ")
            << screen_dump();
    } else {
        // The year end comes first, over the main screen of the saved year:
        // its closing key, then the next year's main screen.
        EXPECT_EQ(seen[3].prompt, Prompt::AnyKey) << seen_text();
        EXPECT_EQ(seen[3].year, saved_year) << seen_text();
        EXPECT_EQ(seen.back().year, saved_year + 1) << seen_text();
        EXPECT_EQ(text_at(1, 38, 6), "YEAR " + std::to_string(saved_year + 1)) << screen_dump();
        for (const Seen &s : seen) EXPECT_NE(s.prompt, Prompt::YearMenu) << seen_text();
    }
    // Continuing writes nothing.
    EXPECT_EQ(file_bytes("CAPI.DAT"), capi);
    EXPECT_EQ(file_bytes("ASSET.DAT"), asset);
}

TEST_P(SaveAnywhere, SixSavesEndsAndTheNextStartContinues) {
    const SaveCase &c = GetParam();
    std::string crafted_capi, crafted_asset;
    if (c.saved_files) {
        write_saved_game(c.saved_files, 8);
        crafted_capi = file_bytes("CAPI.DAT");
        crafted_asset = file_bytes("ASSET.DAT");
    }
    Player first;
    first.continue_game = c.saved_files != 0;
    first.target = c.prompt;
    first.target_year = c.year;
    first.buy_first = c.buy;
    RunResult r = play(first);
    ASSERT_TRUE(player.reached) << seen_text() << "\n" << screen_dump();
    ASSERT_EQ(r.outcome, Outcome::EndProgram) << seen_text() << "\n" << screen_dump();
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(screen_is_blank()) << screen_dump();
    if (c.buy) {
        EXPECT_TRUE(player.bought) << seen_text();
    }

    ASSERT_TRUE(fs::is_regular_file("CAPI.DAT"));
    ASSERT_TRUE(fs::is_regular_file("ASSET.DAT"));
    EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).size(), 21u);
    EXPECT_EQ(crlf_lines(file_bytes("ASSET.DAT")).size(), 310u);
    EXPECT_EQ(game_item(0), std::to_string(c.year));
    EXPECT_EQ(game_item(11), "\"2\"");
    if (c.buy) {
        EXPECT_NE(game_item(12), "0");
    }
    if (c.saved_files == 1) {
        // Loaded and saved again in the same year: the same bytes.
        EXPECT_EQ(file_bytes("CAPI.DAT"), crafted_capi);
        EXPECT_EQ(file_bytes("ASSET.DAT"), crafted_asset);
    }
    if (c.saved_files > 1) {
        EXPECT_EQ(game_item(12), "8");
    }

    expect_continued(c.year, game_item(1));
}

INSTANTIATE_TEST_SUITE_P(Prompts, SaveAnywhere, ::testing::ValuesIn(kSaveCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The first year whose FORTUNET offers a wager, for a game started at this
// time of day; 0 when none comes by year 4.
int first_wager_year(double clock) {
    Player look;
    look.target = Prompt::Wager;
    look.final_key = kEsc;
    look.stop_when = [](Prompt p, int year) { return p == Prompt::YearMenu && year > 4; };
    reset_everything();
    player = look;
    platform.await_input = player_await_input;
    clock_seconds = clock;
    run_program_scripted();
    return player.reached ? player.reached_year : 0;
}

// A time of day at which the first wager comes in the wanted year (or, with
// `later`, in any year after it).
double clock_for_wager(int year, bool later) {
    for (int i = 0; i < 400; ++i) {
        const double clock = 30000 + i * 13.37;
        const int found = first_wager_year(clock);
        if (later ? found > year : found == year) return clock;
    }
    ADD_FAILURE() << "no game with such a wager";
    return 0;
}

class SaveAtTheWager : public GameTest, public ::testing::WithParamInterface<bool> {};

// The FORTUNET comes before the year end, so a wager of year 1 is saved as
// year 1 and continues at that year's menu.
TEST_P(SaveAtTheWager, SixSavesEndsAndTheNextStartContinues) {
    const bool later = GetParam();
    const double clock = clock_for_wager(1, later);
    Player first;
    first.target = Prompt::Wager;
    reset_everything();
    player = first;
    platform.await_input = player_await_input;
    clock_seconds = clock;
    RunResult r = run_program_scripted();
    ASSERT_TRUE(player.reached) << seen_text();
    ASSERT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(screen_is_blank()) << screen_dump();
    const int year = player.reached_year;
    EXPECT_EQ(later, year > 1);
    EXPECT_EQ(game_item(0), std::to_string(year));
    expect_continued(year, game_item(1));
}

INSTANTIATE_TEST_SUITE_P(Years, SaveAtTheWager, ::testing::Values(false, true),
                         [](const auto &info) {
                             return std::string(info.param ? "LaterYear" : "YearOne");
                         });

// ---- Esc at every kind of prompt ----

struct EscCase {
    const char *name;
    Prompt prompt;
    int year;
    int saved_files; // as in SaveCase
    bool buy;
};

void PrintTo(const EscCase &c, std::ostream *os) {
    *os << c.name;
}

const EscCase kEscCases[] = {
    {"TitleScreen", Prompt::Title, 0, 0, false},
    {"ContinueQuestion", Prompt::Continue, 0, 0, false},
    {"YearMenu", Prompt::YearMenu, 1, 0, false},
    {"SellQuestion", Prompt::Sell, 1, 0, true},
    {"ItemNumber", Prompt::Item, 1, 0, true},
    {"PagePrompt", Prompt::Page, 1, 1, false},
    {"WagerPrompt", Prompt::Wager, 0, 0, false},
    {"KeyClosingTheYear", Prompt::YearClose, 0, 0, false},
    {"ReviewWithNoHoldings", Prompt::AnyKey, 2, 0, false},
    {"ContinuedGamesYearEnd", Prompt::AnyKey, 2, 2, false},
};

class EscAnywhere : public GameTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscAnywhere, EndsTheProgramAndWritesNothing) {
    const EscCase &c = GetParam();
    if (c.saved_files) write_saved_game(c.saved_files, 8);
    const auto entries = folder_entries();
    const std::string capi = c.saved_files ? file_bytes("CAPI.DAT") : "";
    const std::string asset = c.saved_files ? file_bytes("ASSET.DAT") : "";

    Player plan;
    plan.continue_game = c.saved_files != 0;
    plan.target = c.prompt;
    plan.target_year = c.year;
    plan.buy_first = c.buy;
    plan.final_key = kEsc;
    RunResult r;
    if (c.prompt == Prompt::Wager) {
        const double clock = clock_for_wager(1, false);
        reset_everything();
        player = plan;
        platform.await_input = player_await_input;
        clock_seconds = clock;
        r = run_program_scripted();
    } else {
        r = play(plan);
    }
    ASSERT_TRUE(player.reached) << seen_text() << "\n" << screen_dump();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(screen_is_blank()) << screen_dump();
    EXPECT_EQ(folder_entries(), entries);
    if (c.saved_files) {
        EXPECT_EQ(file_bytes("CAPI.DAT"), capi);
        EXPECT_EQ(file_bytes("ASSET.DAT"), asset);
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, EscAnywhere, ::testing::ValuesIn(kEscCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- a save killed at any moment ----

struct KillCase {
    const char *name;
    int holdings; // of the saved year-1 game continued first
    Prompt target;
    int target_year;
    bool buy, sell;
    bool in_place; // the folder may not be written, the files may: they are rewritten in place
};

void PrintTo(const KillCase &c, std::ostream *os) {
    *os << c.name;
}

const KillCase kKillCases[] = {
    {"AfterAPurchase", 2, Prompt::YearMenu, 1, true, false, false},
    {"AfterASale", 8, Prompt::YearMenu, 1, false, true, false},
    {"AfterAYearEnd", 8, Prompt::YearMenu, 2, false, false, false},
    {"AfterAPurchaseInPlace", 2, Prompt::YearMenu, 1, true, false, true},
    {"AfterAYearEndInPlace", 8, Prompt::YearMenu, 2, false, false, true},
};

class KilledSave : public GameTest, public ::testing::WithParamInterface<KillCase> {
  protected:
    Player plan() const {
        const KillCase &c = GetParam();
        Player first;
        first.continue_game = true;
        first.target = c.target;
        first.target_year = c.target_year;
        first.buy_first = c.buy;
        first.sell_first = c.sell;
        return first;
    }
};

// Counts the file calls made while `counting` says so; kills the process at
// the entry of call number `kill_at` (0: never).
FileCallHook killing_at(int &count, int kill_at, bool (*counting)()) {
    return [&count, kill_at, counting](const std::string &, const std::string &) {
        if (counting() && ++count == kill_at) ::raise(SIGKILL);
        return 0;
    };
}

bool after_the_final_key() {
    return player.reached;
}

// The start-up repair comes before the title screen.
bool before_the_title() {
    return player.seen.empty();
}

// Plays the plan in a child process killed at file call `kill_at`; true when
// it was killed there.
bool killed_while(const Player &plan, int kill_at, bool (*counting)()) {
    const pid_t pid = fork();
    if (pid == 0) {
        int count = 0;
        FileCallWatch watch(killing_at(count, kill_at, counting));
        play(plan);
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

// Every entry of the folder with its bytes.
std::map<std::string, std::string> folder_snapshot() {
    std::map<std::string, std::string> files;
    for (const auto &e : fs::directory_iterator("."))
        // Only plain files are read: opening a pipe would wait for a writer.
        files[e.path().filename()] = e.is_symlink()        ? "a link"
                                     : e.is_regular_file() ? file_bytes(e)
                                                           : "no plain file";
    return files;
}

// The folder as it was; with `read_only` it is then left read-only again.
void put_snapshot(const std::map<std::string, std::string> &files, bool read_only) {
    fs::permissions(".", fs::perms::owner_all);
    for (const auto &e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (const auto &[name, bytes] : files) write_file(name, bytes);
    if (read_only) fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
}

Player continuing_to_the_monitor_question() {
    Player second;
    second.continue_game = true;
    second.stop_when = [](Prompt p, int) { return p == Prompt::Monitor; };
    return second;
}

const std::string kPutBackWord = " THE LAST SAVE DID NOT FINISH: THE GAME SAVED BEFORE IT IS KEPT.";
const std::string kFinishedWord =
    " THE LAST SAVE WAS CUT SHORT: IT HAS NOW BEEN FINISHED AND IS KEPT.";
// When what was left cannot tell which of the two it is.
const std::string kWholeWord = " THE LAST SAVE WAS CUT SHORT: A WHOLE SAVED GAME IS KEPT.";

bool says(const std::string &word, const std::string &text) {
    return word.compare(0, text.size(), text) == 0;
}

// Damage done to what a kill left, as a power cut or another program may do
// it; false when it does not apply there.
struct Damage {
    const char *name;
    bool (*apply)();
};

bool has(const char *name) {
    return fs::exists(fs::symlink_status(name));
}

bool journal_replaced(const std::function<void()> &make) {
    if (!has("CAPI.DAT.journal")) return false;
    fs::remove("CAPI.DAT.journal");
    make();
    return true;
}

bool journal_rewritten(const std::function<std::string(std::string)> &change) {
    if (!has("CAPI.DAT.journal")) return false;
    write_file("CAPI.DAT.journal", change(file_bytes("CAPI.DAT.journal")));
    return true;
}

// A file rewritten in place carries its copies and a 64-byte record behind
// its own bytes.
bool record_changed(const char *name, std::size_t own_size,
                    const std::function<void(std::string &)> &change) {
    std::string bytes = file_bytes(name);
    if (bytes.size() < own_size + 64) return false;
    change(bytes);
    write_file(name, bytes);
    return true;
}

std::size_t old_game_size = 0, old_asset_size = 0;

const Damage kJournalDamage[] = {
    {"JournalCutTo20Bytes",
     [] { return journal_rewritten([](std::string j) { return j.substr(0, 20); }); }},
    {"JournalBitFlipped",
     [] {
         return journal_rewritten([](std::string j) {
             j[j.size() / 2] ^= 4;
             return j;
         });
     }},
    {"JournalPaddedTo70kB",
     [] { return journal_rewritten([](std::string j) { return j + std::string(70000, 'X'); }); }},
    {"JournalNamingOtherFiles",
     [] {
         return journal_rewritten([](std::string j) {
             for (auto at = j.find("ASSET.DAT"); at != std::string::npos; at = j.find("ASSET.DAT"))
                 j.replace(at, 9, "OTHER.DAT");
             return j;
         });
     }},
    {"JournalDeleted", [] { return journal_replaced([] {}); }},
    {"JournalASymbolicLink",
     [] { return journal_replaced([] { fs::create_symlink("CAPI.DAT", "CAPI.DAT.journal"); }); }},
    {"JournalAPipe", [] { return journal_replaced([] { mkfifo("CAPI.DAT.journal", 0644); }); }},
    {"JournalAFolder",
     [] { return journal_replaced([] { fs::create_directory("CAPI.DAT.journal"); }); }},
};

const Damage kRecordDamage[] = {
    {"GameRecordMarkFlipped",
     [] {
         return record_changed("CAPI.DAT", old_game_size,
                               [](std::string &b) { b[b.size() - 64] ^= 1; });
     }},
    {"GameRecordStateFlipped",
     [] {
         return record_changed("CAPI.DAT", old_game_size,
                               [](std::string &b) { b[b.size() - 56] ^= 1; });
     }},
    {"GameRecordSizeFlipped",
     [] {
         return record_changed("CAPI.DAT", old_game_size,
                               [](std::string &b) { b[b.size() - 40] ^= 1; });
     }},
    {"GameRecordSumFlipped",
     [] {
         return record_changed("CAPI.DAT", old_game_size,
                               [](std::string &b) { b[b.size() - 20] ^= 1; });
     }},
    {"GameFileCutByOneByte",
     [] {
         return record_changed("CAPI.DAT", old_game_size, [](std::string &b) { b.pop_back(); });
     }},
    {"AssetRecordMarkFlipped",
     [] {
         return record_changed("ASSET.DAT", old_asset_size,
                               [](std::string &b) { b[b.size() - 64] ^= 1; });
     }},
    {"AssetRecordSizeFlipped",
     [] {
         return record_changed("ASSET.DAT", old_asset_size,
                               [](std::string &b) { b[b.size() - 40] ^= 1; });
     }},
    {"AssetRecordSumFlipped",
     [] {
         return record_changed("ASSET.DAT", old_asset_size,
                               [](std::string &b) { b[b.size() - 20] ^= 1; });
     }},
};

// The counts of a run, for the README's figures.
struct KillCounts {
    int tried = 0, old_games = 0, new_games = 0, told = 0, repairs_killed = 0, damaged = 0;
};

// The game is killed at the entry of each file call of its save in turn (as
// kill -9 or a power cut would), then started again and continued: it loads
// the old game or the new one, never a mix and never a refusal, and nothing
// else is left in the folder. A start that found a save half done says so
// before the title (the old game kept, or the new one finished), and only
// then. Where the kill left a save half done, the start that repairs it is
// killed at each of its own file calls too; and what the kill left is also
// damaged in each of the ways above before the start.
void expect_old_game_or_new_after_every_kill(const Player &plan, bool read_only) {
    const std::string old_capi = file_bytes("CAPI.DAT"), old_asset = file_bytes("ASSET.DAT");
    old_game_size = old_capi.size();
    old_asset_size = old_asset.size();
    const std::map<std::string, std::string> old_folder = folder_snapshot();

    int calls = 0;
    put_snapshot(old_folder, read_only);
    {
        FileCallWatch watch(killing_at(calls, 0, after_the_final_key));
        ASSERT_EQ(play(plan).outcome, Outcome::EndProgram) << seen_text() << screen_dump();
    }
    ASSERT_TRUE(player.reached) << seen_text();
    ASSERT_EQ(player.bought, plan.buy_first) << seen_text();
    ASSERT_EQ(player.sold, plan.sell_first) << seen_text();
    const std::string new_capi = file_bytes("CAPI.DAT"), new_asset = file_bytes("ASSET.DAT");
    ASSERT_NE(new_capi, old_capi);
    ASSERT_NE(new_asset, old_asset) << "the save changes both files";
    ASSERT_GT(calls, 20) << "the file calls are watched";
    const std::map<std::string, std::string> new_folder = folder_snapshot();

    KillCounts n;
    int unsure = 0; // told a whole game is kept, not which
    // `left`: what the start found; `aside`: a journal that is no file is kept aside.
    auto expect_old_or_new = [&](const std::map<std::string, std::string> &left, bool aside) {
        ++n.tried;
        const bool half_done = left != old_folder && left != new_folder;
        ASSERT_EQ(play(continuing_to_the_monitor_question()).outcome, Outcome::ScriptEnded)
            << seen_text() << screen_dump();
        ASSERT_EQ(player.told.size(), half_done ? 1u : 0u)
            << "one word, and only after a save half done: " << seen_text();
        ASSERT_EQ(player.seen.size(), 3u + player.told.size()) << seen_text();
        EXPECT_EQ(player.seen.back().prompt, Prompt::Monitor) << screen_dump();
        std::vector<std::string> entries{"ASSET.DAT", "CAPI.DAT"};
        if (aside) entries.push_back("CAPI.DAT.journal.damaged");
        EXPECT_EQ(folder_entries(), entries);
        const std::string capi = file_bytes("CAPI.DAT"), asset = file_bytes("ASSET.DAT");
        std::string word = player.told.empty() ? "" : player.told.front();
        // A journal that is no file, moved aside where the pair was whole: only that is said.
        const std::string journal_word = " CAPI.DAT.journal WAS NO FILE OF THE GAME'S";
        const bool only_the_journal = aside && says(word, journal_word);
        if (!word.empty()) ++n.told;
        if (says(word, kWholeWord)) ++unsure;
        if (capi == old_capi && asset == old_asset) {
            ++n.old_games;
            if (!word.empty() && !only_the_journal) {
                EXPECT_TRUE(says(word, kPutBackWord) || says(word, kWholeWord)) << word;
            }
        } else {
            EXPECT_TRUE(capi == new_capi && asset == new_asset) << "a mixed pair";
            ++n.new_games;
            if (!word.empty() && !only_the_journal) {
                EXPECT_TRUE(says(word, kFinishedWord) || says(word, kWholeWord)) << word;
            }
        }
        if (aside) {
            EXPECT_NE(word.find(journal_word.substr(1)), std::string::npos) << word;
        }
    };
    for (int kill_at = 1; kill_at <= calls; ++kill_at) {
        SCOPED_TRACE("save killed at file call " + std::to_string(kill_at) + " of " +
                     std::to_string(calls));
        put_snapshot(old_folder, read_only);
        ASSERT_TRUE(killed_while(plan, kill_at, after_the_final_key));
        const auto left = folder_snapshot();
        if (left != old_folder && left != new_folder) {
            for (int repair_at = 1;; ++repair_at) {
                SCOPED_TRACE("repair killed at file call " + std::to_string(repair_at));
                put_snapshot(left, read_only);
                if (!killed_while(continuing_to_the_monitor_question(), repair_at,
                                  before_the_title))
                    break;
                ++n.repairs_killed;
                expect_old_or_new(folder_snapshot(), false);
            }
            for (const auto &damages : {std::span(kJournalDamage), std::span(kRecordDamage)})
                for (const Damage &d : damages) {
                    SCOPED_TRACE(d.name);
                    put_snapshot(left, false);
                    if (!d.apply()) continue;
                    if (read_only)
                        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
                    ++n.damaged;
                    const auto damaged = folder_snapshot();
                    const bool plain = !has("CAPI.DAT.journal") ||
                                       fs::is_regular_file(fs::symlink_status("CAPI.DAT.journal"));
                    expect_old_or_new(damaged, !plain);
                }
            put_snapshot(left, read_only);
        }
        expect_old_or_new(left, false);
    }
    EXPECT_GT(n.old_games, 0);
    EXPECT_GT(n.new_games, 0);
    EXPECT_GT(n.repairs_killed, 0);
    EXPECT_GT(n.damaged, 0);
    // Only damage to the records can leave nothing that tells.
    EXPECT_LT(unsure, n.damaged);
    std::printf("[ counts   ] %d kill points: %d starts tried, %d old games, %d new games, "
                "%d told (%d not which); %d repairs killed, %d damaged\n",
                calls, n.tried, n.old_games, n.new_games, n.told, unsure, n.repairs_killed,
                n.damaged);
    std::fflush(stdout); // an ordinary user's run ends with _exit
}

TEST_P(KilledSave, LeavesTheOldGameOrTheNewOneNeverAMix) {
    write_saved_game(1, GetParam().holdings);
    if (!GetParam().in_place) {
        expect_old_game_or_new_after_every_kill(plan(), false);
        return;
    }
    const Player first = plan();
    expect_as_ordinary_user([&first] { expect_old_game_or_new_after_every_kill(first, true); });
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledSave, ::testing::ValuesIn(kKillCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace cap
