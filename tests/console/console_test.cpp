// SPDX-License-Identifier: MIT
#include <cstring>

#include "console/keyboard.h"
#include "console/random.h"
#include "console/screen.h"
#include "console/sound.h"
#include "support/harness.h"
#include "support/type_ahead.h"

namespace cap {
namespace {

using namespace cap::test;

// Checks the console by its effects: cells and cursor in the screen model, keys coming out of the
// queue, random draws, tones and parsed music strings. Console tests share the GameTest fixture,
// KeyQueue runs its tests once for each entry of kTypeAhead, and the generator and music tests
// need no fixture. Beeps, waits, tones and the clock are plain variables here, such as bells and
// clock_seconds, so a test can set or count them.
class Console : public GameTest {};

TEST_F(Console, WriteNumberTakesThreeCellsForSeven) {
    move_cursor(3, 10);
    write_number(7);
    // A space in the sign's place, the digit and a space after it move the cursor from column 10
    // to 13.
    EXPECT_EQ(text_at(3, 10, 3), " 7 ");
    EXPECT_EQ(screen.col, 13);
}

TEST_F(Console, AnItemThatDoesNotFitMovesToTheNextRow) {
    move_cursor(5, 2);
    // From column 2, 80 characters would run to column 81, so the whole item moves down and row 5
    // stays blank.
    write_line(std::string(80, 'X'));
    EXPECT_EQ(row_text(5), std::string(80, ' '));
    EXPECT_EQ(row_text(6), std::string(80, 'X'));
}

TEST_F(Console, AnItemStartingInColumnOneContinuesOnTheNextRow) {
    move_cursor(5, 1);
    // 80 of the 85 characters fill row 5 and the other 5 go on in row 6, leaving the cursor in
    // column 6.
    write_text(std::string(85, 'Y'));
    EXPECT_EQ(row_text(5), std::string(80, 'Y'));
    EXPECT_EQ(text_at(6, 1, 6), "YYYYY ");
    EXPECT_EQ(screen.row, 6);
    EXPECT_EQ(screen.col, 6);
}

TEST_F(Console, WriteLineEndsInColumnOneOfTheNextRow) {
    move_cursor(10, 70);
    write_line("ABC");
    EXPECT_EQ(text_at(10, 70, 3), "ABC");
    EXPECT_EQ(screen.row, 11);
    EXPECT_EQ(screen.col, 1);
}

TEST_F(Console, WritesTakeTheCurrentColoursAndClearScreenFillsWithThem) {
    set_colors(14, 1, 3);
    clear_screen();
    EXPECT_EQ(cell(25, 80).bg, 1);
    EXPECT_EQ(screen.border, 3);
    // With no third argument the border stays 3. Foreground 31 is kept whole in the cell, not cut
    // down to 0-15.
    set_colors(31, 4);
    move_cursor(2, 2);
    write_text("A");
    EXPECT_EQ(cell(2, 2).fg, 31);
    EXPECT_EQ(cell(2, 2).bg, 4);
    EXPECT_EQ(cell(2, 3).fg, 14);
    EXPECT_EQ(screen.border, 3);
    EXPECT_EQ(screen.row, 2);
    EXPECT_EQ(screen.col, 3);
}

TEST_F(Console, CodeSevenBeepsAndShowsNothing) {
    move_cursor(4, 4);
    write_text(std::string("A\aB"));
    // The bell takes no cell: B lands right beside A and the third cell stays blank.
    EXPECT_EQ(text_at(4, 4, 3), "AB ");
    EXPECT_EQ(bells, 1);
}

TEST_F(Console, CursorVisibilityChangesOnlyWhenGiven) {
    move_cursor(7, 6, 0);
    EXPECT_FALSE(screen.cursor_visible);
    move_cursor(8, 6);
    EXPECT_FALSE(screen.cursor_visible);
    move_cursor(8, 6, 1);
    EXPECT_TRUE(screen.cursor_visible);
}

// Front-ends redraw when the version moves: a screen put back, or a fresh one,
// must never carry the version of a frame already drawn.
TEST_F(Console, ScreensPutInPlaceRaiseTheVersion) {
    write_text("SAVED");
    const ScreenModel saved = screen;
    write_text(" MORE");
    const unsigned long drawn = screen.version;
    restore_screen(saved);
    // The saved copy carries a version no higher than drawn, so a plain assignment back to screen
    // would fail here.
    EXPECT_GT(screen.version, drawn);
    EXPECT_EQ(text_at(1, 1, 10), "SAVED     ");
    const unsigned long restored = screen.version;
    reset_screen();
    EXPECT_GT(screen.version, restored);
    EXPECT_EQ(row_trimmed(1), "");
}

TEST_F(Console, WriteUsingEndsWithALineBreak) {
    move_cursor(14, 17);
    write_using("CASH................................$+#######", 25000);
    // The sign and seven places are 8 wide and "+25000" takes 6, so two spaces follow the $ and
    // the sign moves up to the digits.
    EXPECT_EQ(text_at(14, 17, 45), "CASH................................$  +25000");
    EXPECT_EQ(screen.row, 15);
}

TEST_F(Console, PollKeyNeverWaits) {
    EXPECT_EQ(poll_key(), "");
    press({"a", kF1});
    EXPECT_EQ(poll_key(), "a");
    EXPECT_EQ(poll_key(), kF1);
    EXPECT_EQ(poll_key(), "");
    EXPECT_EQ(waits, 0);
}

// Resets before every case, because the key queue and the beep count are shared by all tests.
class KeyQueue : public ::testing::TestWithParam<TypeAhead> {
  protected:
    void SetUp() override { reset_everything(); }
};

// The queue keeps 15 keys, as the PC's keyboard buffer does: the 16th and
// later are dropped with a beep, the first ones kept in their order.
TEST_P(KeyQueue, KeepsFifteenKeysAndBeepsAtTheRest) {
    const TypeAhead &t = GetParam();
    // Types t.typed letters in a cycle from A to Z. Starting from 100, the first is W, as 100 % 26
    // is 22.
    auto storm = [&](int from) {
        for (int i = 0; i < t.typed; ++i)
            type_key(std::string(1, static_cast<char>('A' + (from + i) % 26)));
    };
    storm(0);
    EXPECT_EQ(bells, 0) << "the beep waits for the game's next poll";
    for (int i = 0; i < t.read_between; ++i)
        EXPECT_EQ(poll_key(), std::string(1, static_cast<char>('A' + i)));
    if (t.read_between > 0) storm(100);
    int read = 0;
    while (!poll_key().empty()) ++read;
    // Counts only the keys still queued after both bursts; those read in between are not part of
    // t.kept.
    EXPECT_EQ(read, t.kept);
    EXPECT_EQ(bells, t.beeps);
}

// GoogleTest takes only letters, digits and underscores in a case name and no duplicates, so the
// names in kTypeAhead must keep to that.
INSTANTIATE_TEST_SUITE_P(Console, KeyQueue, ::testing::ValuesIn(kTypeAhead),
                         [](const auto &info) { return std::string(info.param.name); });

// Esc is never dropped: on a full queue it goes before the keys waiting, so
// the next wait ends the game at once; the other keys keep the PC's rule.
TEST_P(KeyQueue, EscIsNeverDroppedAndGoesFirstOnAFullQueue) {
    const TypeAhead &t = GetParam();
    for (int i = 0; i < t.typed; ++i) type_key(std::string(1, static_cast<char>('A' + i % 26)));
    EXPECT_TRUE(type_key(kEsc));
    // With 15 keys typed the queue is already full and Esc comes out first; with 14 it is the
    // fifteenth key and comes out last.
    const bool full = t.typed >= 15;
    if (full) {
        EXPECT_EQ(poll_key(), kEsc) << "before the keys waiting";
        return;
    }
    for (int i = 0; i < t.typed; ++i)
        EXPECT_EQ(poll_key(), std::string(1, static_cast<char>('A' + i % 26)));
    EXPECT_EQ(poll_key(), kEsc) << "in its turn";
}

TEST_F(Console, EscAfterTenThousandTypedBytesEndsTheNextWait) {
    // 15 of these keys stay and 9985 are dropped. Esc pushes none of the 15 out, and the 100 keys
    // after it are dropped too.
    for (int i = 0; i < 10000; ++i) type_key("x");
    type_key(kEsc);
    for (int i = 0; i < 100; ++i) type_key("y");
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(poll_key(), kEsc);
    EXPECT_EQ(bells, 1) << "one beep for the run of dropped keys";
    int left = 0;
    while (!poll_key().empty()) ++left;
    EXPECT_EQ(left, 15);
}

TEST_F(Console, WaitForKeyWithNoKeyLeftEndsTheScenario) {
    // The exception takes the place of a wait that would otherwise hang the test.
    EXPECT_THROW(wait_for_key(), ScriptEnded);
}

TEST(RandomGenerator, FirstDrawFromTheStartState) {
    random_state = kRandomStart;
    EXPECT_EQ(random_unit(), 0.7055475f);
    random_state = kRandomStart;
    float first = random_unit();
    // The draw is the state after the step divided by 2^24. A float holds 24 significant bits, so
    // the comparison can be exact.
    EXPECT_EQ(static_cast<double>(first), static_cast<double>(random_state) / 16777216.0);
}

TEST_F(Console, ReseedPutsTheXorOfTheTopWordsIntoBitsEightToTwentyThree) {
    clock_seconds = 45296.78;
    random_state = 0xABCDEF;
    reseed_from_clock();
    double widened = static_cast<double>(45296.78f);
    std::uint64_t bits;
    std::memcpy(&bits, &widened, sizeof bits);
    // The two upper 16-bit words of the double are XORed and moved up by 8; the old state's low
    // byte, EF, stays.
    std::uint32_t expected = ((((bits >> 48) ^ (bits >> 32)) & 0xFFFF) << 8) | 0xEF;
    EXPECT_EQ(random_state, expected);
    // Midnight: the double 0 has no bits set.
    clock_seconds = 0;
    reseed_from_clock();
    EXPECT_EQ(random_state, 0xEFu);
}

TEST_F(Console, ToneOf32767IsASilentPauseOfItsLength) {
    // Lengths count in ticks of 18.2 a second: 2.4 is about 0.13 seconds and 18.2 is one second.
    sound_tone(32767, 2.4f);
    sound_tone(218, 18.2f);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].frequency, 0);
    EXPECT_NEAR(tones[0].seconds, 2.4 / 18.2, 1e-6);
    EXPECT_EQ(tones[1].frequency, 218);
    EXPECT_NEAR(tones[1].seconds, 1.0, 1e-6);
}

TEST(MusicStrings, TheCashWarningTunes) {
    auto notes = parse_music("MF T200 O0 P5 L2 EB");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].frequency, 0);
    // At tempo 200 a quarter note lasts 60 / 200 = 0.3 seconds and a whole one 1.2, so P5 rests
    // for 1.2 / 5 = 0.24.
    EXPECT_NEAR(notes[0].seconds, 0.24, 1e-9);
    EXPECT_NEAR(notes[1].frequency, 41.20, 0.01); // E of the lowest octave
    EXPECT_NEAR(notes[1].seconds, 0.6, 1e-9);     // a half note at tempo 200
    EXPECT_NEAR(notes[2].frequency, 61.74, 0.01); // B
    auto reversed = parse_music("MF T200 O0 P5 L2 BE");
    ASSERT_EQ(reversed.size(), 3u);
    // Swapping the letters must swap the pitches exactly, with the rest still first.
    EXPECT_EQ(reversed[1].frequency, notes[2].frequency);
    EXPECT_EQ(reversed[2].frequency, notes[1].frequency);
}

TEST(MusicStrings, OctaveThreeStartsAtMiddleC) {
    auto notes = parse_music("O3 L4 C A");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(notes[0].frequency, 261.63, 0.01);
    EXPECT_NEAR(notes[1].frequency, 440.0, 1e-9);
    EXPECT_NEAR(notes[0].seconds, 0.5, 1e-9); // default tempo 120
}

TEST(MusicStrings, GarbageIsPassedOver) {
    EXPECT_TRUE(parse_music("").empty());
    // Numbers out of range and unknown letters yield no notes and do not throw.
    EXPECT_TRUE(parse_music("T999 O9 L0 XYZ!").empty());
    EXPECT_EQ(parse_music("P").size(), 1u);
}

} // namespace
} // namespace cap
