// SPDX-License-Identifier: MIT
// Recordings and transcripts of a game played through the whole program.
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/recording.h"
#include "console/transcript.h"
#include "support/harness.h"
#include "support/persist_helpers.h"

namespace cap::test {
namespace {

namespace fs = std::filesystem;

// A final newline gives no empty last line, while a last line without its newline still counts;
// the tests rely on this when they read lines.back() or rebuild a file line by line.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Recording : public GameTest {
  protected:
    // Recorder, transcript and difference callback are global, so they are shut down here even
    // when a failed ASSERT leaves a test early; otherwise they would run on into the next test.
    void TearDown() override {
        stop_recording();
        stop_transcript();
        on_replay_difference = nullptr;
        GameTest::TearDown();
    }
    // A new game saved at once, recorded.
    void record_saved_new_game() {
        // A failed ASSERT here returns from this helper alone: the calling test goes on. The keys
        // pass the opening screen, decline the last game, answer the monitor question and save at
        // the year menu.
        std::string cause;
        ASSERT_TRUE(start_recording("game.rec", "9.9", cause)) << cause;
        press({" ", "n", "2", "6"});
        EXPECT_EQ(run_program_scripted().outcome, Outcome::EndProgram);
        // Stopped here and not left to TearDown, because the callers read game.rec as soon as this
        // returns.
        stop_recording();
    }
    // Static so that a lambda without captures can write to it. It outlives a single test, so it
    // is cleared before use.
    static inline std::string difference;
};

TEST_F(Recording, HoldsTheVersionEveryKeyAndEveryClockReading) {
    clock_step = 0.5;
    record_saved_new_game();
    const auto lines = lines_of(file_bytes("game.rec"));
    // Seven is the least there can be: two header lines, four keys and one clock reading.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "CAPITOLIUM RECORDING 1");
    EXPECT_EQ(lines[1], "VERSION 9.9");
    std::string keys;
    int clocks = 0;
    for (const auto &line : lines) {
        // The last word of a key line is the key in hex, so a line ending in 6e is "n".
        if (line[0] == 'K') keys += line.substr(line.rfind(' ') + 1) + " ";
        // The space matters: the header line CAPITOLIUM begins with a C too.
        if (line.rfind("C ", 0) == 0) ++clocks;
    }
    EXPECT_EQ(keys, "20 6e 32 36 "); // " ", "n", "2", "6"
    EXPECT_GT(clocks, 0);
    // The first reading is the clock's own, exactly.
    for (const auto &line : lines)
        if (line.rfind("C ", 0) == 0) {
            // Compared without tolerance, so the file must hold enough digits to give back the
            // same double. 45296.78 is 12:34:56.78 in seconds since midnight.
            EXPECT_EQ(std::strtod(line.substr(line.rfind(' ') + 1).c_str(), nullptr), 45296.78);
            break;
        }
}

TEST_F(Recording, AReplayedSaveWritesTheSameFilesWhateverTheTimeOfDay) {
    record_saved_new_game();
    const std::string game = file_bytes("CAPI.DAT"), assets = file_bytes("ASSET.DAT");
    // With the old files gone, a replay that writes nothing cannot pass.
    fs::remove("CAPI.DAT");
    fs::remove("ASSET.DAT");

    reset_everything();
    clock_seconds = 600; // ten past midnight
    clock_step = 13;
    std::string cause;
    ASSERT_TRUE(start_replay("game.rec", 0, "9.9", cause)) << cause;
    EXPECT_TRUE(replay_running());
    EXPECT_FALSE(type_key("x")) << "a key typed meanwhile is not the game's";
    EXPECT_EQ(run_program_scripted().outcome, Outcome::EndProgram);
    // Nothing has called stop_recording since the replay began: it ends by itself once its events
    // are used up.
    EXPECT_FALSE(replay_running());
    EXPECT_EQ(file_bytes("CAPI.DAT"), game);
    EXPECT_EQ(file_bytes("ASSET.DAT"), assets);
}

TEST_F(Recording, AReplayThatTheGameCannotFollowSaysSoAtTheFirstDifference) {
    record_saved_new_game();
    auto lines = lines_of(file_bytes("game.rec"));
    // The screen of the second key ("n" at the continue question) is another.
    int keys = 0;
    // The search from index 2 skips "K " and finds the space after the time, so "K 12 0a1b2c3d 6e"
    // becomes "K 12 0badf00d 6e". The count goes up on key lines only.
    for (auto &line : lines)
        if (line[0] == 'K' && ++keys == 2) line.replace(line.find(' ', 2) + 1, 8, "0badf00d");
    std::string text;
    for (const auto &line : lines) text += line + "\n";
    write_file("changed.rec", text);

    reset_everything();
    difference.clear();
    on_replay_difference = [](const std::string &report) { difference = report; };
    std::string cause;
    // Another version does not refuse the replay; it is only named in the report of a difference.
    ASSERT_TRUE(start_replay("changed.rec", 0, "10.0", cause)) << cause;
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_NE(difference.find("changed.rec differs from this game at its key 2"), std::string::npos)
        << difference;
    EXPECT_NE(difference.find("recorded by capitolium 9.9, this is capitolium 10.0"),
              std::string::npos)
        << difference;
    EXPECT_FALSE(replay_running()) << "the replay stops at the difference";
    EXPECT_NE(row_text(24).find("DO YOU WANT TO CONTINUE"), std::string::npos) << screen_dump();
}

TEST_F(Recording, AReplayCutShortPlaysWhatItHoldsThenHandsTheKeyboardOver) {
    record_saved_new_game();
    const std::string whole = file_bytes("CAPI.DAT");
    const std::string text = file_bytes("game.rec");
    // Up to the monitor question's key, the last line cut in the middle.
    std::size_t third_key = text.find("\nK ");
    // Two more searches lead from the first key line to the third. The cut keeps the newline
    // before it, then adds an event with no newline of its own.
    for (int k = 0; k < 2; ++k) third_key = text.find("\nK ", third_key + 1);
    write_file("cut.rec", text.substr(0, third_key + 1) + "K 12");
    fs::remove("CAPI.DAT");
    reset_everything();
    std::string cause;
    ASSERT_TRUE(start_replay("cut.rec", 0, "9.9", cause)) << cause;
    // The replay supplies " " and "n", so these two complete the same four keys as the recorded
    // game.
    press({"2", "6"}); // the player's keys, after the replay's
    EXPECT_EQ(run_program_scripted().outcome, Outcome::EndProgram);
    EXPECT_EQ(file_bytes("CAPI.DAT"), whole);
}

TEST_F(Recording, AFileThatIsNoRecordingIsRefusedWithItsCause) {
    struct Case {
        const char *what, *text, *cause;
    };
    const Case cases[] = {
        {"a saved game", "1,105000\r\n", "not a recording"},
        {"no version", "CAPITOLIUM RECORDING 1\nK 1 00000000 20\n", "version"},
        {"a bad event", "CAPITOLIUM RECORDING 1\nVERSION 1\nK 1 0000 20\n", "line 3"},
        {"a key too long", "CAPITOLIUM RECORDING 1\nVERSION 1\nK 1 00000000 2020202020\n",
         "line 3"},
        {"a clock off the day", "CAPITOLIUM RECORDING 1\nVERSION 1\nC 1 90000\n", "line 3"},
        {"an unknown event", "CAPITOLIUM RECORDING 1\nVERSION 1\nE 1\nX 1\n", "line 4"},
        {"a version line unfinished", "CAPITOLIUM RECORDING 1\nVERSION 1", "version"},
        {"a time that is no count", "CAPITOLIUM RECORDING 1\nVERSION 1\nE 1\nK 12x 00000000 20\n",
         "line 4"},
        {"a time before the start", "CAPITOLIUM RECORDING 1\nVERSION 1\nE -1\n", "line 3"},
        {"a word too many", "CAPITOLIUM RECORDING 1\nVERSION 1\nE 1 2\n", "line 3"},
        {"a key's word missing", "CAPITOLIUM RECORDING 1\nVERSION 1\nK 1 00000000\n", "line 3"},
    };
    for (const Case &c : cases) {
        write_file("bad.rec", c.text);
        std::string cause;
        EXPECT_FALSE(start_replay("bad.rec", 1, "1", cause)) << c.what;
        EXPECT_NE(cause.find(c.cause), std::string::npos) << c.what << ": " << cause;
        EXPECT_FALSE(replay_running()) << c.what;
    }
    std::string cause;
    EXPECT_FALSE(start_replay("missing.rec", 1, "1", cause));
    EXPECT_FALSE(start_recording("no/such/folder/x.rec", "1", cause));
}

TEST_F(Recording, ATranscriptSaysTheScreensAsLinesAndEachPromptWithItsAnswer) {
    std::string cause;
    ASSERT_TRUE(start_transcript("game.txt", cause)) << cause;
    press({" ", "n", "2"});
    // No Enter follows, so the program is still waiting at the prompt when the script runs out.
    type("1\b2");
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    stop_transcript();
    const auto lines = lines_of(file_bytes("game.txt"));
    // Whole lines are compared, so "ENTER SELECTION ? 2" does not count as "ENTER SELECTION ?"
    // below.
    auto has = [&](const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("CAPITOLIUM"));
    EXPECT_TRUE(has("(press any key to continue)"));
    EXPECT_TRUE(has("WELCOME TO CAPITOLIUM"));
    EXPECT_TRUE(has("DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ?"));
    EXPECT_TRUE(has("ENTER 1 OR 2"));
    EXPECT_TRUE(has("ECONOMIC CLIMATE: EQUILIBRIUM  CERTAINTY: 50%  PRIME: 8.8%  MONEY MARKET: 7.6%"))
        << file_bytes("game.txt");
    // Typing at a prompt is not a line a key: the prompt is written once, as it was left.
    EXPECT_EQ(lines.back(), "ENTER SELECTION ? 2") << file_bytes("game.txt");
    EXPECT_FALSE(has("ENTER SELECTION ? 1"));
    EXPECT_FALSE(has("ENTER SELECTION ?"));
}

} // namespace
} // namespace cap::test
