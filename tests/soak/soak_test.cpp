// SPDX-License-Identifier: MIT
// Many complete games through the whole program, driven by random keys from a
// seeded generator and a moving clock. At every key wait the game state is
// checked; at the points where the accounts have just been recomputed the
// balance sheet must add up. Games are saved and continued now and then, and
// some saved files are damaged on purpose before continuing.
//
// CAPITOLIUM_SOAK_GAMES sets the number of games (default 200),
// CAPITOLIUM_SOAK_SEED the seed of the keys.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "game/program.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/persist_helpers.h"
#include "support/robust_helpers.h"

namespace cap::test {
namespace {

long env_number(const char *name, long fallback) {
    const char *v = std::getenv(name);
    if (!v || !*v) return fallback;
    char *end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (end && *end == 0 && n > 0) ? n : fallback;
}

// splitmix64: small, fast and the same on every machine.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    const std::string &pick(const std::vector<std::string> &keys) {
        return keys[static_cast<std::size_t>(below(static_cast<int>(keys.size())))];
    }
};

// How a game is played: the patient player buys and holds, the churner buys
// and sells (and so often goes bankrupt), the wild one presses anything.
enum class Style { Patient, Churner, Wild };

// What the saved game held when it was written, to compare after continuing.
struct SavedSnapshot {
    float year = 0, slot_count = 0, cash = 0, net_worth = 0, debt = 0;
    std::string climate, prime, money_market;
    std::array<float, 21> history{};
    std::array<std::array<std::string, kSlotFields>, kSlots> slots{};
};

struct Figures {
    long games = 0, keys = 0, saves = 0, continues = 0, bankruptcies = 0, finished = 0,
         abandoned = 0, bad_files = 0, bad_refused = 0, bad_accepted = 0, bad_odd_text = 0,
         purchase_checks = 0, sale_checks = 0, year_end_checks = 0, skipped_checks = 0,
         max_year_total = 0;
    std::map<int, long> years_reached; // last year seen by a game -> games
};

enum class Mode { Play, Probe };

struct Soak {
    Random random{0};
    Figures fig;
    long target_games = 200;
    bool stopping = false;

    // The game being played.
    Style style = Style::Patient;
    long budget = 0, game_keys = 0;
    bool in_game = false, game_over = false, pending_save = false;
    float max_year = 0;
    std::optional<SavedSnapshot> snapshot;
    bool compare_after_load = false;

    // The program run.
    Mode mode = Mode::Play;
    bool monitor_answered = false; // its box stays on screen for a while
    std::string last_key;
    float previous_year = 0;
    float last_menu_slots = -1;
    // A holding worth less than nothing since the last year end: the sheet has
    // raised a negative total to 0, and net worth keeps the loss until the
    // next year end adds the totals up again.
    bool negative_holding = false;
    bool saw_run_error = false;
    std::string run_error_screen;
    std::string failure;
    std::string odd_text_example;
};

Soak *soak = nullptr;

struct SoakFailure {};

[[noreturn]] void fail(const std::string &what) {
    soak->failure = what + "\n" + screen_dump();
    throw SoakFailure{};
}

bool shows(int row, int col, const std::string &text) {
    return text_at(row, col, static_cast<int>(text.size())) == text;
}
bool row_has(int row, const std::string &text) {
    return row_text(row).find(text) != std::string::npos;
}

void check_balance(const char *where) {
    const double gap = net_worth_gap();
    if (std::fabs(gap) > net_worth_tolerance()) {
        char buf[300];
        std::snprintf(
            buf, sizeof buf,
            "%s: net worth %.2f but cash %.2f + real estate %.2f + stocks %.2f + oil %.2f "
            "- debt %.2f differs by %.2f",
            where, gs.net_worth, gs.cash, gs.real_estate, gs.stocks_bonds, gs.oil_gas, gs.debt,
            gap);
        fail(buf);
    }
}

// After a year end the three totals are the sums of the holdings' values.
void check_category_sums() {
    if (gs.slot_count == 0) return;
    double sum[4] = {0, 0, 0, 0}, size = 0;
    for (int k = 1; k <= static_cast<int>(gs.slot_count); ++k) {
        const int category = static_cast<int>(text_to_number(gs.slots[k][kCategory]));
        const double value = text_to_number(gs.slots[k][kMarketValue]);
        if (category >= 1 && category <= 3) sum[category] += value;
        size += std::fabs(value);
    }
    const double tolerance = 1.0 + size * 1.0e-6;
    const float totals[4] = {0, gs.real_estate, gs.stocks_bonds, gs.oil_gas};
    for (int c = 1; c <= 3; ++c)
        if (std::fabs(totals[c] - sum[c]) > tolerance)
            fail("year end: total of category " + std::to_string(c) + " is " +
                 std::to_string(totals[c]) + ", the holdings add up to " + std::to_string(sum[c]));
}

bool any_negative_holding() {
    for (int k = 1; k <= static_cast<int>(gs.slot_count); ++k)
        if (text_to_number(gs.slots[k][kMarketValue]) < 0) return true;
    return false;
}

void check_state() {
    if (!slot_count_in_range()) fail("slot_count " + std::to_string(gs.slot_count));
    const std::string bad = first_non_finite();
    if (!bad.empty()) fail("not a finite number: " + bad);
}

// A damaged file the loader accepted: the numbers are in range and finite. A
// number text of a holding that is no list form is counted (the loader reads
// only its leading number).
void check_loaded_state() {
    if (!slot_count_in_range()) fail("loaded slot_count " + std::to_string(gs.slot_count));
    const std::string bad = first_non_finite(false);
    if (!bad.empty()) fail("loaded a number that is not finite: " + bad);
    if (!first_non_finite(true).empty()) {
        ++soak->fig.bad_odd_text;
        if (soak->odd_text_example.empty()) soak->odd_text_example = first_non_finite(true);
    }
}

SavedSnapshot take_snapshot() {
    SavedSnapshot s;
    s.year = gs.year;
    s.slot_count = gs.slot_count;
    s.cash = gs.cash;
    s.net_worth = gs.net_worth;
    s.debt = gs.debt;
    s.climate = gs.climate;
    s.prime = gs.prime_rate_text;
    s.money_market = gs.money_market_text;
    s.history = gs.net_worth_history;
    s.slots = gs.slots;
    return s;
}

// A number as it comes back from the saved file, with its cents dropped as
// the main screen drawn after loading drops them.
float through_file(float v) {
    return std::trunc(static_cast<float>(text_to_number(number_to_text(v))));
}

void compare_with_snapshot() {
    const SavedSnapshot &s = *soak->snapshot;
    if (gs.year != s.year) fail("continued in year " + std::to_string(gs.year));
    if (gs.slot_count != s.slot_count) fail("continued with another slot count");
    if (gs.climate != s.climate || gs.prime_rate_text != s.prime ||
        gs.money_market_text != s.money_market)
        fail("continued with another climate or rates");
    if (gs.cash != through_file(s.cash) || gs.debt != through_file(s.debt) ||
        gs.net_worth != through_file(s.net_worth))
        fail("continued with other accounts");
    for (int n = 1; n <= 20; ++n)
        if (number_to_text(gs.net_worth_history[n]) != number_to_text(s.history[n]))
            fail("continued with another history");
    for (int k = 1; k < kSlots; ++k)
        if (gs.slots[k] != s.slots[k])
            fail("continued with slot " + std::to_string(k) + " changed");
}

// The entry field waiting for a key, known as a player knows it: by where its
// cursor stands. Mode 0 when the cursor is in no field.
struct Field {
    int mode;
    bool typed; // something stands typed in it
};
Field waiting_field() {
    struct Place {
        int mode, row, column, length;
    };
    static const Place kPlaces[] = {
        {1, 23, 48, 1}, {2, 22, 55, 1}, {3, 22, 50, 1}, {4, 22, 47, 2}, {6, 18, 50, 1}};
    for (const auto &p : kPlaces)
        if (screen.row == p.row && screen.col >= p.column && screen.col <= p.column + p.length)
            return {p.mode, screen.col > p.column};
    return {0, false};
}

// The answer to an entry field.
std::string entry_key() {
    Random &r = soak->random;
    const Field field = waiting_field();
    const int mode = field.mode;
    if (field.typed) {
        if (r.chance(0.85)) return kEnter;
        if (r.chance(0.6)) return kBackspace;
        return r.pick({"1", "2", "Y", "x"});
    }
    // Now and then a save, at any typed answer (not in the first keys of a game).
    if (soak->mode == Mode::Play && soak->game_keys > 20 && r.chance(0.004)) return "6";
    if (r.chance(0.03)) return r.pick({"0", "7", "9", "x", " ", kEnter, kF1, kBackspace});

    const Style style = soak->style;
    switch (mode) {
    case 1: { // the year menu
        if (style == Style::Wild) return r.pick({"1", "2", "3", "4", "5"});
        const int roll = r.below(100);
        if (style == Style::Patient) {
            if (roll < 45) return std::string(1, static_cast<char>('1' + r.below(3)));
            if (roll < 93) return "4";
            return "5";
        }
        if (roll < 55) return std::string(1, static_cast<char>('1' + r.below(3)));
        if (roll < 75) return "4";
        return "5";
    }
    case 2: { // sell an investment
        double yes = style == Style::Patient ? 0.12 : style == Style::Churner ? 0.7 : 0.5;
        return r.chance(yes) ? r.pick({"Y", "y"}) : r.pick({"N", "n"});
    }
    case 3: // next page
        return r.pick({"Y", "N", "y", "n"});
    case 4: { // item number: mostly a holding, sometimes out of range or 99
        if (r.chance(0.05)) return "9";
        const int count = std::max(1, static_cast<int>(gs.slot_count));
        return std::to_string(1 + r.below(std::min(count, 9)));
    }
    case 6: // the wager
        return r.pick({"Y", "N", "y", "n"});
    }
    return kEnter;
}

void begin_game() {
    Soak &s = *soak;
    ++s.fig.games;
    const int roll = s.random.below(10);
    s.style = roll < 5 ? Style::Patient : roll < 8 ? Style::Churner : Style::Wild;
    s.budget = 150 + s.random.below(1400); // some games are left unfinished
    s.game_keys = 0;
    s.in_game = true;
    s.game_over = false;
    s.pending_save = false;
    s.snapshot.reset();
    s.max_year = 1;
    s.last_menu_slots = -1;
    clock_seconds = s.random.below(8640000) / 100.0;
    clock_step = 0.01 * (1 + s.random.below(97));
}

void end_game() {
    Soak &s = *soak;
    if (!s.in_game) return;
    s.in_game = false;
    ++s.fig.years_reached[static_cast<int>(std::min(s.max_year, 21.0f))];
    s.fig.max_year_total += static_cast<long>(s.max_year);
}

// Chooses the next key from what the screen shows.
std::string next_key() {
    Soak &s = *soak;
    Random &r = s.random;

    if (s.mode == Mode::Probe) {
        if (row_has(11, "CANNOT USE")) {
            s.saw_run_error = true;
            s.run_error_screen = row_text(11);
            return " ";
        }
        if (row_has(17, "ENTER 1 OR 2") && !s.monitor_answered) {
            check_loaded_state();
            s.monitor_answered = true;
            return "1";
        }
        if (row_has(24, "DO YOU WANT TO CONTINUE")) return "Y";
        if (row_has(23, "(press any key to continue)")) {
            s.monitor_answered = false;
            return " ";
        }
        check_loaded_state();
        return kEsc;
    }

    if (row_has(11, "CANNOT USE")) fail("run error while playing");

    if (row_has(23, "(press any key to continue)")) {
        s.monitor_answered = false;
        if (s.game_over) end_game();
        if (!s.in_game && s.fig.games >= s.target_games) {
            s.stopping = true;
            return kEsc;
        }
        return " ";
    }
    if (row_has(24, "DO YOU WANT TO CONTINUE")) {
        if (s.in_game && s.pending_save) {
            ++s.fig.continues;
            s.compare_after_load = true;
            return r.pick({"Y", "y"});
        }
        end_game();
        begin_game();
        return r.pick({"N", "n", "x"});
    }

    if (s.compare_after_load) {
        s.compare_after_load = false;
        compare_with_snapshot();
        s.pending_save = false;
    }

    // Out of keys for this game: leave it (Esc is ignored only by the monitor question).
    if (s.in_game && s.game_keys > s.budget && !s.game_over) {
        if (row_has(17, "ENTER 1 OR 2") && !s.monitor_answered) return "1";
        ++s.fig.abandoned;
        end_game();
        return kEsc;
    }

    if (row_has(17, "ENTER 1 OR 2") && !s.monitor_answered) {
        s.monitor_answered = true;
        return r.pick({"1", "2"});
    }
    if (row_has(10, "BANKRUPTCY") && row_has(12, "G-A-M-E  O-V-E-R")) {
        if (!s.game_over) {
            if (!(gs.net_worth < 0))
                fail("bankrupt with net worth " + std::to_string(gs.net_worth));
            ++s.fig.bankruptcies;
            s.game_over = true;
        }
        return " ";
    }
    if (row_has(1, "FINAL SUMMARY OF NET WORTH") && !s.game_over) {
        if (gs.year != 21) fail("final summary in year " + std::to_string(gs.year));
        ++s.fig.finished;
        s.game_over = true;
    }
    if (row_has(25, "ENTER YOUR INITIALS")) return r.pick({"A", "B", "Z", kEnter, "7", kF1});
    if (row_has(6, "HIGHEST NET WORTH")) {
        s.game_over = true;
        return r.chance(0.5) ? " " : kEnter;
    }

    if (screen.cursor_visible) {
        const Field field = waiting_field();
        if (field.mode == 1) {
            if (!field.typed && gs.slot_count > s.last_menu_slots && s.last_menu_slots >= 0) {
                if (s.negative_holding) {
                    ++s.fig.skipped_checks;
                } else {
                    check_balance("after a purchase");
                    ++s.fig.purchase_checks;
                }
            }
            s.last_menu_slots = gs.slot_count;
        }
        return entry_key();
    }

    if (shows(22, 28, "PRESS ANY KEY TO CONTINUE")) {
        if (shows(9, 32, "TRANSACTION SUMMARY")) {
            if (s.negative_holding) {
                ++s.fig.skipped_checks;
            } else {
                check_balance("after a sale");
                ++s.fig.sale_checks;
            }
        } else if (gs.year > s.previous_year && s.previous_year >= 1) {
            check_balance("after the year end");
            check_category_sums();
            ++s.fig.year_end_checks;
            s.negative_holding = false;
        }
    }
    if (r.chance(0.9)) return r.chance(0.5) ? " " : kEnter;
    return std::string(1, static_cast<char>(33 + r.below(94)));
}

void soak_await_input() {
    Soak &s = *soak;
    if (s.mode == Mode::Play) check_state();
    if (any_negative_holding()) s.negative_holding = true;
    std::string key = next_key();
    s.previous_year = gs.year;
    if (s.in_game && gs.year > s.max_year) s.max_year = gs.year;
    if (key == "6" && s.mode == Mode::Play) s.snapshot = take_snapshot();
    s.last_key = key;
    ++s.fig.keys;
    ++s.game_keys;
    push_key(key);
}

const char *const kGameFile = "CAPI.DAT";
const char *const kAssetFile = "ASSET.DAT";

// A damaged copy of the saved game, in one of the ways a file gets damaged.
std::pair<std::string, std::string> damage(Random &r, std::string game, std::string asset) {
    const std::vector<std::string> bad_numbers = {"1E999", "-1E999", "NAN", "63",  "-1",
                                                  "1E30",  "0",      "21",  "\"X", "\x01\x02"};
    switch (r.below(7)) {
    case 0:
        game.resize(static_cast<std::size_t>(r.below(static_cast<int>(game.size()))));
        break;
    case 1:
        asset.resize(static_cast<std::size_t>(r.below(static_cast<int>(asset.size()))));
        break;
    case 2: { // one item of line 1 replaced
        auto lines = crlf_lines(game);
        std::vector<std::string> items;
        std::string item;
        for (char c : lines[0]) {
            if (c == ',') {
                items.push_back(item);
                item.clear();
            } else {
                item += c;
            }
        }
        items.push_back(item);
        items[static_cast<std::size_t>(r.below(static_cast<int>(items.size())))] =
            r.pick(bad_numbers);
        std::string line;
        for (std::size_t i = 0; i < items.size(); ++i) line += (i ? "," : "") + items[i];
        lines[0] = line;
        game = join_crlf(lines);
        break;
    }
    case 3: { // a byte of either file changed
        std::string &f = r.chance(0.5) ? game : asset;
        f[static_cast<std::size_t>(r.below(static_cast<int>(f.size())))] =
            static_cast<char>(r.below(256));
        break;
    }
    case 4: { // a line of ASSET.DAT dropped
        auto lines = crlf_lines(asset);
        lines.erase(lines.begin() + r.below(static_cast<int>(lines.size())));
        asset = join_crlf(lines);
        break;
    }
    case 5: { // an overlong line
        std::string &f = r.chance(0.5) ? game : asset;
        auto lines = crlf_lines(f);
        lines[static_cast<std::size_t>(r.below(static_cast<int>(lines.size())))] +=
            std::string(5000, '7');
        f = join_crlf(lines);
        break;
    }
    default: // a number that is not finite in history
    {
        auto lines = crlf_lines(game);
        lines[static_cast<std::size_t>(1 + r.below(20))] = r.pick({"1E39", "-1E39", "1E999"});
        game = join_crlf(lines);
        break;
    }
    }
    return {game, asset};
}

// Tries the damaged copy: the program either refuses it (status 1, the file
// named, nothing changed) or loads it with the state in range.
void try_damaged_files() {
    Soak &s = *soak;
    const std::string game = file_bytes(kGameFile), asset = file_bytes(kAssetFile);
    auto [bad_game, bad_asset] = damage(s.random, game, asset);
    write_file(kGameFile, bad_game);
    write_file(kAssetFile, bad_asset);
    ++s.fig.bad_files;

    s.mode = Mode::Probe;
    s.saw_run_error = false;
    clear_keys();
    const RunResult r = run_program_scripted();
    s.mode = Mode::Play;
    if (r.outcome != Outcome::EndProgram) fail("damaged file: the program did not end");
    if (r.exit_status == 1) {
        ++s.fig.bad_refused;
        const std::string &message = last_exit_message();
        const bool named = message.find(kGameFile) != std::string::npos ||
                           message.find(kAssetFile) != std::string::npos;
        if (!named || !s.saw_run_error) fail("damaged file refused without naming it: " + message);
        if (s.run_error_screen.find(".DAT") == std::string::npos)
            fail("damaged file: the screen does not name it");
    } else if (r.exit_status == 0) {
        ++s.fig.bad_accepted;
    } else {
        fail("damaged file: exit status " + std::to_string(r.exit_status));
    }
    if (file_bytes(kGameFile) != bad_game || file_bytes(kAssetFile) != bad_asset)
        fail("a damaged saved game was changed by loading it");
    write_file(kGameFile, game);
    write_file(kAssetFile, asset);
}

class SoakTest : public GameTest {};

TEST_F(SoakTest, RandomGamesKeepTheAccountsWhole) {
    Soak state;
    state.random.state = static_cast<std::uint64_t>(env_number("CAPITOLIUM_SOAK_SEED", 20240611));
    state.target_games = env_number("CAPITOLIUM_SOAK_GAMES", 200);
    soak = &state;
    const long key_limit = state.target_games * 4000;

    try {
        while (!state.stopping) {
            platform.await_input = soak_await_input;
            state.previous_year = 0;
            state.last_menu_slots = -1;
            state.negative_holding = false;
            clear_keys();
            const RunResult r = run_program_scripted();
            ASSERT_EQ(r.outcome, Outcome::EndProgram) << screen_dump();
            ASSERT_EQ(r.exit_status, 0) << last_exit_message() << "\n" << screen_dump();
            if (state.last_key == "6" && !state.stopping) {
                ++state.fig.saves;
                ASSERT_TRUE(std::filesystem::exists(kGameFile));
                ASSERT_EQ(crlf_lines(file_bytes(kAssetFile)).size(), 310u);
                state.pending_save = true;
                if (state.random.chance(0.3)) try_damaged_files();
            }
            ASSERT_LT(state.fig.keys, key_limit) << "the games do not come to an end";
        }
    } catch (const SoakFailure &) {
        soak = nullptr;
        FAIL() << state.failure;
    }
    end_game();
    soak = nullptr;

    const Figures &f = state.fig;
    std::printf("soak: %ld games played, %ld keys sent, %ld finished twenty years, %ld bankrupt, "
                "%ld left unfinished\n",
                f.games, f.keys, f.finished, f.bankruptcies, f.abandoned);
    std::printf("soak: %ld saves, %ld continued, %ld bad files tried (%ld refused, %ld loaded, "
                "%ld of them with a holding's number text that is no number%s%s)\n",
                f.saves, f.continues, f.bad_files, f.bad_refused, f.bad_accepted, f.bad_odd_text,
                state.odd_text_example.empty() ? "" : ", as ", state.odd_text_example.c_str());
    std::printf("soak: balance checked %ld times after a purchase, %ld after a sale, %ld after a "
                "year end; %ld left out beside a holding worth less than nothing\n",
                f.purchase_checks, f.sale_checks, f.year_end_checks, f.skipped_checks);
    std::string years = "soak: last year reached (year: games):";
    for (const auto &[year, games] : f.years_reached)
        years += " " + std::to_string(year) + ":" + std::to_string(games);
    std::printf("%s\n", years.c_str());

    EXPECT_EQ(f.games, state.target_games);
    // A run of the default size reaches every way a game ends.
    if (state.target_games >= 100) {
        EXPECT_GT(f.finished, 0);
        EXPECT_GT(f.bankruptcies, 0);
        EXPECT_GT(f.continues, 0);
        EXPECT_GT(f.bad_files, 0);
        EXPECT_GT(f.purchase_checks, 0);
        EXPECT_GT(f.sale_checks, 0);
        EXPECT_GT(f.year_end_checks, 0);
    }
}

} // namespace
} // namespace cap::test
