// SPDX-License-Identifier: MIT
#include "widgets/entry_field.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/sound.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "widgets/game_exit.h"

namespace cap::test {
namespace {

// Where a field echoes its first character. The mode is the number cast to Entry, and row and
// column count from 1, as the screen's cursor does.
struct FieldPosition {
    int mode, row, column;
};
// Shared by the tests that must hold in every mode listed here; a moved field needs its new
// position here.
constexpr FieldPosition kPositions[] = {
    {1, 23, 48}, {2, 22, 55}, {3, 22, 50}, {4, 22, 47}, {6, 18, 50}};

// One scripted answer: the keys typed into a field and what must come of them.
struct EntryCase {
    const char *name;
    int mode;
    std::vector<std::string> keys;
    Outcome outcome;
    std::string text; // the answer returned; the cases that end the program return none
    // Counts refused keys only: a third digit or a second yes/no letter is dropped without a bell
    // and adds nothing.
    int bells;
};

// The zero rule is the subtle part. A zero as the first key beeps and is dropped, so "0", "5"
// gives "5" with one bell. It looks at whether a key came before, not at whether the text is
// empty: after "1" and a backspace the zero is taken, and in the menu even a refused "7" opens the
// way for it.
const EntryCase kCases[] = {
    {"EnterAloneGivesEmpty", 4, {kEnter}, Outcome::Returned, "", 0},
    {"TwoDigits", 4, {"1", "2", kEnter}, Outcome::Returned, "12", 0},
    {"TenCanBeTyped", 4, {"1", "0", kEnter}, Outcome::Returned, "10", 0},
    {"LeadingZeroBeeps", 4, {"0", kEnter}, Outcome::Returned, "", 1},
    {"ZeroAfterBackspacedDigit", 4, {"1", kBackspace, "0", kEnter}, Outcome::Returned, "0", 0},
    {"ThirdDigitIgnoredSilently", 4, {"1", "2", "3", kEnter}, Outcome::Returned, "12", 0},
    {"SixSavesMidAnswer", 4, {"2", "6"}, Outcome::EndProgram, "", 0},
    {"MenuSevenBeepsThenZeroIsTaken", 1, {"7", "0", kEnter}, Outcome::Returned, "0", 1},
    {"MenuLeadingZeroBeeps", 1, {"0", "5", kEnter}, Outcome::Returned, "5", 1},
    {"MenuSixSaves", 1, {"6"}, Outcome::EndProgram, "", 0},
    {"MenuLetterBeeps", 1, {"A", "4", kEnter}, Outcome::Returned, "4", 1},
    {"YesNoLowerCase", 2, {"y", kEnter}, Outcome::Returned, "y", 0},
    {"YesNoOtherLetterBeeps", 2, {"x", "n", kEnter}, Outcome::Returned, "n", 1},
    {"YesNoDigitBeeps", 3, {"1", "N", kEnter}, Outcome::Returned, "N", 1},
    {"YesNoSecondKeyIgnored", 2, {"Y", "Y", kEnter}, Outcome::Returned, "Y", 0},
    {"YesNoBackspaceThenN", 2, {"Y", kBackspace, "N", kEnter}, Outcome::Returned, "N", 0},
    {"BackspaceOnEmptyIgnored", 6, {kBackspace, "Y", kEnter}, Outcome::Returned, "Y", 0},
    {"WagerSixSaves", 6, {"6"}, Outcome::EndProgram, "", 0},
    {"TabBeeps", 3, {"\t", kEnter}, Outcome::Returned, "", 1},
};

class EntryField : public GameTest, public ::testing::WithParamInterface<EntryCase> {};

// All keys are queued before the field runs, so the read never has to wait for one that is still
// to come.
TEST_P(EntryField, Answer) {
    const EntryCase &c = GetParam();
    for (const auto &k : c.keys) press({k});
    // Tells a field that never returned from one that returned an empty answer: the assignment in
    // the lambda is skipped when the program ends.
    std::string answer = "(none)";
    RunResult r = run([&] { answer = read_entry(static_cast<Entry>(c.mode)); });
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(answer, c.outcome == Outcome::Returned ? c.text : "(none)");
    EXPECT_EQ(bells, c.bells);
    // The cases that end the program do it with "6", which saves the game first.
    EXPECT_EQ(std::filesystem::exists("CAPI.DAT"), c.outcome == Outcome::EndProgram);
    EXPECT_EQ(std::filesystem::exists("ASSET.DAT"), c.outcome == Outcome::EndProgram);
    if (c.outcome == Outcome::Returned) {
        // Enter hides the cursor and leaves it at the top left.
        EXPECT_FALSE(screen.cursor_visible);
        EXPECT_EQ(screen.row, 1);
        EXPECT_EQ(screen.col, 1);
    }
}

// GoogleTest builds the test names from these, so each name must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EntryField, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using EntryFieldModes = GameTest;

// "6" is a request to the game flow: the field saves nothing itself, and a
// request that returns (a failed save) leaves the answer going on.
int save_requests = 0;
// Returns normally, which is how a failed save looks to the field.
void count_save_request() {
    ++save_requests;
}

TEST_F(EntryFieldModes, SixReportsASaveRequestAndGoesOnWhenItReturns) {
    // The counter outlives a single test, so it starts from zero here.
    save_requests = 0;
    save_request = count_save_request;
    // The "6" reaches the request and not the text: "2" and "3" remain, giving "23".
    press({"2", "6", "3", kEnter});
    std::string answer;
    EXPECT_EQ(run([&] { answer = read_entry(Entry::ItemNumber); }).outcome, Outcome::Returned);
    EXPECT_EQ(save_requests, 1);
    EXPECT_EQ(answer, "23");
    EXPECT_FALSE(std::filesystem::exists("CAPI.DAT"));
    // With no one to ask, "6" is passed over.
    save_request = nullptr;
    press({"6", "1", kEnter});
    EXPECT_EQ(run([&] { answer = read_entry(Entry::MenuChoice); }).outcome, Outcome::Returned);
    EXPECT_EQ(answer, "1");
    EXPECT_EQ(bells, 0);
}

TEST_F(EntryFieldModes, EchoAtTheModesPositionInTheCurrentColours) {
    for (const auto &p : kPositions) {
        // Clears the echo, cursor and keys of the mode before, which could otherwise satisfy or
        // spoil the checks for this one.
        reset_everything();
        set_colors(0, 7);
        // Modes 1 and 4 take digits and the others yes/no letters, so each mode gets a key it
        // accepts and echoes.
        const std::string key = p.mode == 1 || p.mode == 4 ? "3" : "y";
        press({key});
        // The scripted keys run out while the field waits for the next one.
        EXPECT_EQ(run([&] { read_entry(static_cast<Entry>(p.mode)); }).outcome,
                  Outcome::ScriptEnded)
            << "mode " << p.mode;
        EXPECT_EQ(text_at(p.row, p.column, 2), key + " ") << "mode " << p.mode;
        EXPECT_EQ(cell(p.row, p.column).fg, 0);
        EXPECT_EQ(cell(p.row, p.column).bg, 7);
        // The cursor waits, shown, at the next position.
        EXPECT_TRUE(screen.cursor_visible);
        EXPECT_EQ(screen.row, p.row);
        EXPECT_EQ(screen.col, p.column + 1);
    }
}

TEST_F(EntryFieldModes, BackspaceBlanksTheEcho) {
    press({"1", "2", kBackspace});
    EXPECT_EQ(run([] { read_entry(Entry::ItemNumber); }).outcome, Outcome::ScriptEnded);
    // The "1" stays in column 47, the "2" in column 48 is blanked, and the cursor returns to 48
    // for the next digit.
    EXPECT_EQ(text_at(22, 47, 3), "1  ");
    EXPECT_EQ(screen.col, 48);
    // The answer is the text left after the backspace.
    press({"1", "2", kBackspace, kEnter});
    std::string answer;
    EXPECT_EQ(run([&] { answer = read_entry(Entry::ItemNumber); }).outcome, Outcome::Returned);
    EXPECT_EQ(answer, "1");
}

TEST_F(EntryFieldModes, FunctionAndCursorKeysBeepInEveryMode) {
    for (const auto &p : kPositions) {
        reset_everything();
        // F1 and Up give one bell each; Enter then returns an answer that neither key has touched.
        press({kF1, kUp, kEnter});
        std::string answer = "(none)";
        EXPECT_EQ(run([&] { answer = read_entry(static_cast<Entry>(p.mode)); }).outcome,
                  Outcome::Returned);
        EXPECT_EQ(bells, 2) << "mode " << p.mode;
        EXPECT_EQ(answer, "");
    }
}

TEST_F(EntryFieldModes, EscapeEndsWithoutSavingInEveryMode) {
    for (const auto &p : kPositions) {
        reset_everything();
        // Text placed away from the fields, so that an empty row 5 afterwards shows that Esc
        // cleared the screen.
        move_cursor(5, 5);
        write_line("SOMETHING ON SCREEN");
        press({kEsc, "y"});
        RunResult r = run([&] { read_entry(static_cast<Entry>(p.mode)); });
        EXPECT_EQ(r.outcome, Outcome::EndProgram) << "mode " << p.mode;
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(row_trimmed(5), "");
        EXPECT_FALSE(std::filesystem::exists("CAPI.DAT"));
        EXPECT_FALSE(std::filesystem::exists("ASSET.DAT"));
    }
}

TEST_F(EntryFieldModes, DigitRuleStartsAfreshWithEachUse) {
    // Both answers are queued at once. The first read stops at its Enter and leaves "0" and Enter
    // to the second, where the zero is a first key again and beeps. Without the Enter between
    // them, "1" and "0" would make 10.
    press({"1", kEnter, "0", kEnter});
    std::string answer;
    const auto read_item = [&] { answer = read_entry(Entry::ItemNumber); };
    EXPECT_EQ(run(read_item).outcome, Outcome::Returned);
    EXPECT_EQ(answer, "1");
    EXPECT_EQ(run(read_item).outcome, Outcome::Returned);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(bells, 1);
}

} // namespace
} // namespace cap::test

namespace cap::test {
namespace {

// A stop request (Ctrl-C, a closed terminal) as the front-end reports it.
bool stop_requested = false;
// Installed as the platform's stop check. It reports the request by throwing, which unwinds out of
// whatever wait called it.
void stop_if_requested() {
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl-C.
    if (stop_requested) throw EndProgram{130, ""};
}

class StopRequest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The flag is shared by the whole file; left set, it would end the next test at its first
        // wait.
        stop_requested = false;
        platform.check_stop = stop_if_requested;
    }
};

// Keys typed ahead of the request are not answers any more: a "6" among them
// saves nothing.
TEST_F(StopRequest, ComesBeforeEveryKeyTypedAhead) {
    press({"6", "5", kEnter});
    stop_requested = true;
    RunResult r = run([] { read_entry(Entry::MenuChoice); });
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    // The status tells the two endings apart: a "6" that was read would also end the program, but
    // not with 130.
    EXPECT_EQ(r.exit_status, 130);
    EXPECT_FALSE(std::filesystem::exists("CAPI.DAT"));
    EXPECT_FALSE(std::filesystem::exists("ASSET.DAT"));
}

// A tune is a wait too: it stops at the next note.
TEST_F(StopRequest, EndsATuneBetweenItsNotes) {
    // Raises the request from inside the first note, so the tune has already begun when the stop
    // is next checked.
    platform.tone = [](double, double) { stop_requested = true; };
    RunResult r = run([] {
        play_music("MF T200 O0 P5 L2 EB");
        // Reached only if the tune plays to its end, since the stop leaves by an exception.
        ADD_FAILURE() << "the tune went on";
    });
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    r = run([] {
        // The first run left the request standing. Cleared here, it is raised again by the first
        // tone, so the two calls must not both return.
        stop_requested = false;
        sound_tone(218, 2);
        sound_tone(291, 2);
        ADD_FAILURE() << "the tune went on";
    });
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
}

} // namespace
} // namespace cap::test
