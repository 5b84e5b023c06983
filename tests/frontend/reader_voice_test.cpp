// SPDX-License-Identifier: MIT
// What the screen-reader mode writes for a run of narrations: lines cut to the
// width, the prompt left open, typing added, what Backspace took back said, and
// nothing else.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/reader/reader_voice.h"

namespace cap {
namespace {

// Builds the narration of a new screen. The gap asks for a space behind the prompt, so "CHOICE ?"
// is written as "CHOICE ? " and the cursor waits after the space.
Narration screen(std::vector<std::string> lines, std::string prompt, bool gap = true) {
    Narration n;
    n.changed = true;
    n.lines = std::move(lines);
    n.prompt = std::move(prompt);
    n.prompt_gap = gap;
    return n;
}

// The prompt is passed whole, with the typing already in it, and added holds only the new end.
// After "HOW MANY ? 1" a typed 2 is typed("HOW MANY ? 12", "2").
Narration typed(std::string prompt, std::string added = "", bool gap = false) {
    Narration n = screen({}, std::move(prompt), gap);
    n.only_prompt_changed = true;
    n.typed = std::move(added);
    return n;
}

// The prompt is what remains after the Backspace, and what is the text that went. The gap is true
// again once nothing typed is left behind the question.
Narration took_back(std::string prompt, std::string what, bool gap = false) {
    Narration n = typed(std::move(prompt), "", gap);
    n.taken_back = std::move(what);
    return n;
}

// The prompt stands as it was: the narration says so, unchanged.
Narration nothing_to_take_back(std::string prompt) {
    // changed is left as it is by default, unlike in the helpers above, so the voice has to look
    // at nothing_taken_back even when the screen is the same.
    Narration n;
    n.prompt = std::move(prompt);
    n.prompt_gap = true;
    n.nothing_taken_back = true;
    return n;
}

// The last two members have defaults, so a case names them only for plain ASCII output or a narrow
// screen, and must give utf8 before it can give width.
struct VoiceCase {
    const char *name;
    std::vector<Narration> said;
    std::string written; // everything written, in order
    bool utf8 = true;
    int width = 80;
};
void PrintTo(const VoiceCase &c, std::ostream *os) {
    *os << c.name;
}

class Voice : public ::testing::TestWithParam<VoiceCase> {};

// One voice speaks the whole run, because what it writes for a narration depends on the prompt it
// left open before.
TEST_P(Voice, LeavesThePromptOpen) {
    ReaderVoice voice(GetParam().utf8);
    std::string written;
    for (const Narration &n : GetParam().said) written += voice.speak(n, GetParam().width);
    // finish() ends the line of the open prompt, which is why each expected text closes with a
    // newline that no narration asked for.
    written += voice.finish();
    EXPECT_EQ(written, GetParam().written);
}

// At width 20, "CASH 92556  NET WORTH 105000" has 28 characters and is broken at its double space.
// Filling the line would give "CASH 92556  NET" and part a label from its number. "GO TO THE NEXT
// PAGE" takes 19, so "(Y/N) ?" moves down and the typed Y joins it there. Outside UTF-8 a
// character becomes one ASCII sign: an accented letter its base letter, the full block a #, the
// minus sign a hyphen, and a byte that is not valid UTF-8 a question mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, Voice,
    ::testing::Values(
        VoiceCase{"LinesThenThePromptWithTheCursorBehindIt",
                  {screen({"TITLE", "", "BODY"}, "CHOICE ?")},
                  "TITLE\n\nBODY\nCHOICE ? \n"},
        VoiceCase{"NothingNewWritesNothing", {screen({"A"}, "Q ?"), Narration{}}, "A\nQ ? \n"},
        VoiceCase{"TypingIsAddedToThePrompt",
                  {screen({}, "ENTER SELECTION ?"), typed("ENTER SELECTION ? 5", "5")},
                  "ENTER SELECTION ? 5\n"},
        VoiceCase{"BackspaceSaysWhatItTookBack",
                  {screen({}, "HOW MANY ?"), typed("HOW MANY ? 1", "1"),
                   typed("HOW MANY ? 12", "2"), took_back("HOW MANY ? 1", "2"),
                   took_back("HOW MANY ?", "1", true), nothing_to_take_back("HOW MANY ?")},
                  "HOW MANY ? 12\ntook back 2\nHOW MANY ? 1\ntook back 1\nHOW MANY ? "
                  "\nnothing to take back\nHOW MANY ? \n"},
        VoiceCase{
            "ANewScreenStartsOnANewLine",
            {screen({}, "SELL (Y/N) ?"), typed("SELL (Y/N) ? N", "N"), screen({"MENU"}, "PICK ?")},
            "SELL (Y/N) ? N\nMENU\nPICK ? \n"},
        VoiceCase{"CutToTheWidthBetweenWords",
                  {screen({"CASH 92556  NET WORTH 105000"}, "GO TO THE NEXT PAGE (Y/N) ?"),
                   typed("GO TO THE NEXT PAGE (Y/N) ? Y", "Y")},
                  "CASH 92556\nNET WORTH 105000\nGO TO THE NEXT PAGE\n(Y/N) ? Y\n",
                  true,
                  20},
        VoiceCase{
            "APromptRewrittenWholeIsSaidAgain",
            {screen({}, "ENTER YOUR INITIALS:"), typed("PRESS ANY KEY TO CONTINUE", "", true)},
            "ENTER YOUR INITIALS: \nPRESS ANY KEY TO CONTINUE \n"},
        VoiceCase{"OtherCharactersAsAsciiOutsideUtf8",
                  {screen({"CAF\xC3\xA9", "\xE2\x96\x88"}, "OK")},
                  "CAFe\n#\nOK \n",
                  false},
        VoiceCase{"ABrokenByteIsAQuestionMarkOutsideUtf8",
                  {screen({"\xFF"
                           "A"},
                          "OK", false)},
                  "?A\nOK\n",
                  false},
        VoiceCase{"TheMinusSignIsAHyphenOutsideUtf8",
                  {screen({"CASH \xE2\x88\x92$489"}, "OK", false)},
                  "CASH -$489\nOK\n",
                  false},
        VoiceCase{"Utf8AsItIs", {screen({"CAF\xC3\xA9"}, "OK", false)}, "CAF\xC3\xA9\nOK\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// The first argument is the width the terminal reports, with 0 for unknown, and the second is the
// text of COLUMNS. A known width wins even when COLUMNS differs.
TEST(ReaderWidth, IsTheTerminalsElseColumnsElseEighty) {
    EXPECT_EQ(reader_width(40, "100"), 40);
    EXPECT_EQ(reader_width(0, "100"), 100);
    EXPECT_EQ(reader_width(0, nullptr), 80);
    // Text after the digits spoils the value, so "40x" is not read as 40. A number can also be too
    // large to be believed, as 99999 is.
    for (const char *nonsense : {"", "0", "-5", "40x", "99999"})
        EXPECT_EQ(reader_width(0, nonsense), 80) << nonsense;
}

} // namespace
} // namespace cap
