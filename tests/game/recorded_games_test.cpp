// SPDX-License-Identifier: MIT
// Whole games recorded with the game itself (tests/recordings), played again:
// each must reach the same screens and leave CAPI.DAT, ASSET.DAT and SCARE
// byte for byte as they were when it was recorded, whatever the clock says
// now. The recordings are made by DISABLED_MakeRecordings below (run it with
// --gtest_also_run_disabled_tests and CAPITOLIUM_MAKE_RECORDINGS=folder).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/recording.h"
#include "console/screen.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "support/harness.h"

#ifndef CAPITOLIUM_RECORDINGS
#define CAPITOLIUM_RECORDINGS "tests/recordings"
#endif

namespace cap::test {
namespace {

namespace fs = std::filesystem;

const char *const kGameFiles[] = {"CAPI.DAT", "ASSET.DAT", "SCARE"};

std::string bytes_of(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool shows(int row, const std::string &text) {
    return row_text(row).find(text) != std::string::npos;
}

// A player who knows the screens by their texts and the cursor, as the soak
// player does: the recordings' games are played by it.
struct Player {
    enum Plan { BuyAll, BuyThenSave, Continue } plan = BuyAll;
    int save_in_year = 0;
    float menu_year = 0;
    int bought_tries = 0; // offers tried at this year's menu
    int initials = 0;
    bool over = false;
    long keys = 0;

    std::string next() {
        if (shows(23, "(press any key to continue)")) return over ? kEsc : " ";
        if (shows(24, "DO YOU WANT TO CONTINUE")) return plan == Continue ? "Y" : "N";
        if (shows(17, "ENTER 1 OR 2")) return "2";
        if (shows(25, "ENTER YOUR INITIALS"))
            return std::string(1, static_cast<char>('A' + initials++));
        if (shows(6, "HIGHEST NET WORTH")) return kEsc; // the table is written: the program ends
        // The entry fields by where their cursor waits; an answer typed is sent.
        struct Field {
            int row, col, length;
        };
        static const Field fields[] = {
            {23, 48, 1}, {22, 55, 1}, {22, 50, 1}, {22, 47, 2}, {18, 50, 1}};
        const Field *field = nullptr;
        for (const Field &f : fields)
            if (screen.cursor_visible && screen.row == f.row && screen.col >= f.col &&
                screen.col <= f.col + f.length)
                field = &f;
        if (field == nullptr) return " ";
        if (screen.col > field->col) return kEnter;
        if (field->row == 23) { // the year menu
            if (gs.year != menu_year) {
                menu_year = gs.year;
                bought_tries = 0;
            }
            if (plan == BuyThenSave && gs.year == static_cast<float>(save_in_year)) return "6";
            if (bought_tries < 3) return std::to_string(++bought_tries);
            return "4";
        }
        if (field->col == 55) return gs.cash < 0 ? "Y" : "N"; // sell only while short of cash
        if (field->col == 47) return "1";                     // the first holding
        return "N";                                           // no next page, no wager
    }
};

Player *player = nullptr;

void player_await_input() {
    if (key_waiting()) return;
    if (++player->keys > 50000) throw ScriptEnded{}; // a game that never ends
    if (shows(10, "BANKRUPTCY") || shows(1, "FINAL SUMMARY OF NET WORTH")) player->over = true;
    push_key(player->next());
}

class RecordedGames : public GameTest {
  protected:
    static fs::path recordings() { return CAPITOLIUM_RECORDINGS; }

    // Plays the recording with a clock far from the recorded one; true when
    // the replay went to its end without a difference.
    bool replay(const std::string &name) {
        static std::string difference;
        difference.clear();
        on_replay_difference = [](const std::string &report) { difference = report; };
        std::string cause;
        EXPECT_TRUE(start_replay((recordings() / (name + ".rec")).string(), 0, "test", cause))
            << cause;
        clock_seconds = 3.25; // just after midnight: nothing like the recorded hours
        clock_step = 7;
        const RunResult r = run_program_scripted();
        const bool followed = difference.empty() && !replay_running();
        stop_recording();
        on_replay_difference = nullptr;
        EXPECT_EQ(difference, "");
        EXPECT_EQ(r.outcome, Outcome::EndProgram) << screen_dump();
        return followed;
    }

    void expect_files(const std::string &name) {
        for (const char *file : kGameFiles) {
            const fs::path expected = recordings() / name / file;
            ASSERT_EQ(fs::exists(expected), fs::exists(file)) << name << " " << file;
            if (fs::exists(expected)) {
                EXPECT_EQ(bytes_of(file), bytes_of(expected)) << name << " " << file;
            }
        }
    }
};

TEST_F(RecordedGames, ARichGameEndsWithTheRecordedFilesByteForByte) {
    ASSERT_TRUE(replay("rich-game"));
    expect_files("rich-game");
    EXPECT_EQ(gs.year, 21);
}

TEST_F(RecordedGames, ABankruptcyEndsWithTheRecordedHighScoreTable) {
    ASSERT_TRUE(replay("bankruptcy"));
    expect_files("bankruptcy");
}

TEST_F(RecordedGames, ASavedGameContinuedLaterEndsAsRecorded) {
    ASSERT_TRUE(replay("saved-game"));
    expect_files("saved-game");
    reset_everything();
    ASSERT_TRUE(replay("continued-game"));
    expect_files("continued-game");
}

TEST_F(RecordedGames, TheSharedStartLeavesANewGameAtTheYearMenuWithTheKeyboardToThePlayer) {
    std::string cause;
    ASSERT_TRUE(start_replay((recordings() / "new-game-start.rec").string(), 0, "test", cause))
        << cause;
    clock_seconds = 80000;
    press({"6"}); // typed after the replay: the player's own key saves the game
    const RunResult r = run_program_scripted();
    EXPECT_FALSE(replay_running());
    stop_recording();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    expect_files("new-game-start");
}

// Makes the recordings above: each game is played by the Player with a clock
// chosen so that the game is what its name says, and the files it leaves are
// kept beside its recording.
TEST_F(RecordedGames, DISABLED_MakeRecordings) {
    const char *out = std::getenv("CAPITOLIUM_MAKE_RECORDINGS");
    ASSERT_NE(out, nullptr) << "CAPITOLIUM_MAKE_RECORDINGS names the folder to write";
    const fs::path folder = fs::absolute(out);
    fs::create_directories(folder);
    const fs::path play = fs::current_path();

    auto make = [&](const std::string &name, Player p, double clock, bool fresh) -> bool {
        if (fresh)
            for (const char *file : kGameFiles) fs::remove(file);
        reset_everything();
        Player played = p;
        player = &played;
        platform.await_input = player_await_input;
        clock_seconds = clock;
        clock_step = 0.37;
        std::string cause;
        const std::string rec = (folder / (name + ".rec")).string();
        if (!start_recording(rec, "1.1", cause)) return false;
        run_program_scripted();
        stop_recording();
        fs::create_directories(folder / name);
        for (const char *file : kGameFiles) {
            fs::remove(folder / name / file);
            if (fs::exists(play / file)) fs::copy_file(play / file, folder / name / file);
        }
        return true;
    };

    // A rich game: the first clock whose game ends above three quarters of a million.
    for (double clock = 30000;; clock += 611.3) {
        ASSERT_TRUE(make("rich-game", {}, clock, true));
        if (gs.year == 21 && gs.net_worth > 750000) break;
        ASSERT_LT(clock, 86000) << "no rich game found";
    }
    // A bankruptcy: the first clock whose game goes bankrupt.
    for (double clock = 40000;; clock += 377.1) {
        ASSERT_TRUE(make("bankruptcy", {}, clock, true));
        if (gs.year < 21 && gs.net_worth < 0) break;
        ASSERT_LT(clock, 86000) << "no bankruptcy found";
    }
    // A game saved in year 6, then continued to its end.
    Player saving;
    saving.plan = Player::BuyThenSave;
    saving.save_in_year = 6;
    ASSERT_TRUE(make("saved-game", saving, 50000.5, true));
    Player continuing;
    continuing.plan = Player::Continue;
    ASSERT_TRUE(make("continued-game", continuing, 61000.25, false));
}

} // namespace
} // namespace cap::test
