// SPDX-License-Identifier: MIT
// What the terminal reads after an Esc that its library could not match: the
// Esc key, Alt with a character, or a control sequence read whole, whose key
// the game takes or which it drops whole.
#include <gtest/gtest.h>
#include <string>

#include "frontend/terminal/escape_sequence.h"

namespace cap {
namespace {

// Builds the two-character form of a key without a character of its own: a zero, then its scan
// code, so two(72) is the bytes 0 and 72. The zero is made by count because a "\0" literal would
// end at once and give an empty string. Codes above 127, such as 133, keep their byte value in a
// char.
std::string two(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

struct EscapeCase {
    const char *name;
    std::u32string after_esc; // the characters that follow the Esc
    bool whole;               // the sequence ends at its last character, else nothing more comes
    std::string key;          // the game's key, "" for none
};

// GoogleTest finds this by the argument's type and prints the name of a failing case instead of
// the raw bytes of the struct.
void PrintTo(const EscapeCase &c, std::ostream *os) {
    *os << c.name;
}

// The instantiated cases run under the name Terminal/EscapeSequences, so the plain tests further
// down that share the name form a suite of their own.
class EscapeSequences : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeSequences, GiveOneKeyOrNone) {
    const EscapeCase &c = GetParam();
    EscapeSequence sequence;
    std::size_t taken = 0;
    bool done = false;
    // Feeding stops at the first Done, so a sequence that ends too early leaves characters over
    // and fails the count below. For "[5~" Done must come with the third character, when taken is
    // 3. With nothing after the Esc the loop does not run and done stays false.
    while (taken < c.after_esc.size() && !done)
        done = sequence.take(c.after_esc[taken++]) == EscapeSequence::Done;
    EXPECT_EQ(taken, c.after_esc.size()) << "the characters after the end would become keys";
    EXPECT_EQ(done, c.whole);
    // key() is asked only after Done. Otherwise cut_short() must settle what the characters so far
    // meant: "O" alone is Alt with O, scan code 24, while "[" alone is no key.
    EXPECT_EQ(done ? sequence.key() : sequence.cut_short(), c.key);
}

const EscapeCase kCases[] = {
    {"LoneEscIsTheEscKey", U"", false, "\x1b"},
    {"AltX", U"x", true, two(45)},
    {"AltQ", U"Q", true, two(16)},
    {"AltM", U"m", true, two(50)},
    {"Alt1", U"1", true, two(120)},
    {"Alt0", U"0", true, two(129)},
    {"AltMinusHasNoCode", U"-", true, ""},
    {"AltEscHasNoCode", U"\x1b", true, ""},
    {"AltShiftOAlone", U"O", false, two(24)},
    {"CsiAloneIsNoKey", U"[", false, ""},
    {"UpCsi", U"[A", true, two(72)},
    {"UpSs3", U"OA", true, two(72)},
    {"DownCsi", U"[B", true, two(80)},
    {"RightSs3", U"OC", true, two(77)},
    {"LeftCsi", U"[D", true, two(75)},
    {"HomeCsi", U"[H", true, two(71)},
    {"HomeTilde", U"[1~", true, two(71)},
    {"HomeRxvt", U"[7~", true, two(71)},
    {"EndSs3", U"OF", true, two(79)},
    {"EndTilde", U"[4~", true, two(79)},
    {"InsertTilde", U"[2~", true, two(82)},
    {"DeleteTilde", U"[3~", true, two(83)},
    {"PageUpTilde", U"[5~", true, two(73)},
    {"PageDownTilde", U"[6~", true, two(81)},
    {"F1Ss3", U"OP", true, two(59)},
    {"F4Ss3", U"OS", true, two(62)},
    {"F1LinuxConsole", U"[[A", true, two(59)},
    {"F5LinuxConsole", U"[[E", true, two(63)},
    {"F5Tilde", U"[15~", true, two(63)},
    {"F6Tilde", U"[17~", true, two(64)},
    {"F10Tilde", U"[21~", true, two(68)},
    {"F11Tilde", U"[23~", true, two(133)},
    {"F12Tilde", U"[24~", true, two(134)},
    {"ShiftTab", U"[Z", true, two(15)},
    {"KeypadCentreCsi", U"[E", true, two(76)},
    {"KeypadCentreApplicationMode", U"Ou", true, two(76)},
    {"KeypadEnterApplicationMode", U"OM", true, "\r"},
    {"KeypadDigitApplicationModeIsDropped", U"Ox", true, ""},
    {"UnknownTildeNumberIsDropped", U"[99~", true, ""},
    {"TildeWithAModifierIsDropped", U"[6;5~", true, ""},
    {"ShiftUpIsDropped", U"[1;2A", true, ""},
    {"MouseReportIsDropped", U"[<0;10;5M", true, ""},
    {"UnknownFinalIsDropped", U"[63|", true, ""},
    {"BrokenIsDroppedToItsFinalByte", U"[\u00bf6~", true, ""},
    {"BrokenThenUnknownInOneWrite", U"[\u00bf\x1b[63|", true, ""},
    {"BrokenThenPageDown", U"[\u00bf\x1b[6~", true, two(81)},
    {"EscWithinASequenceBeginsAnother", U"[1\x1b[5~", true, two(73)},
    {"BrokenAndCutShortIsNoKey", U"[\u00bf6", false, ""},
    {"EscAfterABrokenSequenceIsTheEscKey", U"[\r\x1b", false, "\x1b"},
    {"ParameterAfterIntermediateIsBroken", U"[ 1~", true, ""},
    {"OverlongIsDropped", U"[1111111111111111111111111111111111111111~", true, ""},
};

// The case names become parts of test names, so they must be unique and made of letters and
// digits, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Terminal, EscapeSequences, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// After "[" or "O" more characters may follow, so the reader has a reason to wait. After the bare
// Esc it has none, and waiting would delay the Esc key.
TEST(EscapeSequences, OnlyAControlSequenceIsAwaited) {
    EscapeSequence sequence;
    EXPECT_FALSE(sequence.awaiting_sequence()) << "a lone Esc acts at once";
    sequence.take('[');
    EXPECT_TRUE(sequence.awaiting_sequence());
    EscapeSequence ss3;
    ss3.take('O');
    EXPECT_TRUE(ss3.awaiting_sequence());
}

// A control sequence that ends without a key of the game's is dropped with a
// beep; a key, and Alt with a character, are not.
TEST(EscapeSequences, OnlyAControlSequenceWithoutAKeyIsDropped) {
    struct Case {
        const char *after_esc;
        bool dropped;
    };
    // The literal with \xbf is split in two because a hex escape takes in each hex digit that
    // follows, and the 6 would become part of it.
    for (const Case &c : {Case{"[5~", false}, Case{"[A", false}, Case{"OP", false},
                          Case{"x", false}, Case{"[99~", true}, Case{"[1;5A", true},
                          Case{"[\xbf"
                               "6~",
                               true},
                          Case{"O5x", true}}) {
        SCOPED_TRACE(c.after_esc);
        EscapeSequence sequence;
        bool done = false;
        // The cast keeps \xbf at 191 where char is signed. Without it the value would turn
        // negative and widen to a huge code point.
        for (const char *p = c.after_esc; *p != '\0' && !done; ++p)
            done = sequence.take(static_cast<unsigned char>(*p)) == EscapeSequence::Done;
        // dropped() is checked only for a finished sequence. If one does not finish, the test ends
        // here and the cases after it are not tried.
        ASSERT_TRUE(done);
        EXPECT_EQ(sequence.dropped(), c.dropped);
    }
}

} // namespace
} // namespace cap
