// SPDX-License-Identifier: MIT
// What the screen-reader mode writes for a run of narrations: lines, the
// prompt left open, typing added and taken back, and nothing else.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/reader/reader_voice.h"

namespace cap {
namespace {

Narration screen(std::vector<std::string> lines, std::string prompt, bool gap = true) {
    Narration n;
    n.changed = true;
    n.lines = std::move(lines);
    n.prompt = std::move(prompt);
    n.prompt_gap = gap;
    return n;
}

Narration typed(std::string prompt, bool gap = false) {
    Narration n = screen({}, std::move(prompt), gap);
    n.only_prompt_changed = true;
    return n;
}

struct VoiceCase {
    const char *name;
    std::vector<Narration> said;
    std::string written; // everything written, in order
    bool utf8 = true;
};
void PrintTo(const VoiceCase &c, std::ostream *os) {
    *os << c.name;
}

class Voice : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(Voice, LeavesThePromptOpen) {
    ReaderVoice voice(GetParam().utf8);
    std::string written;
    for (const Narration &n : GetParam().said) written += voice.speak(n);
    written += voice.finish();
    EXPECT_EQ(written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Voice,
    ::testing::Values(
        VoiceCase{"LinesThenThePromptWithTheCursorBehindIt",
                  {screen({"TITLE", "", "BODY"}, "CHOICE ?")},
                  "TITLE\n\nBODY\nCHOICE ? \n"},
        VoiceCase{"NothingNewWritesNothing", {screen({"A"}, "Q ?"), Narration{}}, "A\nQ ? \n"},
        VoiceCase{"TypingIsAddedToThePrompt",
                  {screen({}, "ENTER SELECTION ?"), typed("ENTER SELECTION ? 5")},
                  "ENTER SELECTION ? 5\n"},
        VoiceCase{"BackspaceTakesItBack",
                  {screen({}, "HOW MANY ?"), typed("HOW MANY ? 12"), typed("HOW MANY ? 1"),
                   typed("HOW MANY ?", true)},
                  "HOW MANY ? 12\b \b\b \b\n"},
        VoiceCase{"ANewScreenStartsOnANewLine",
                  {screen({}, "SELL (Y/N) ?"), typed("SELL (Y/N) ? N"), screen({"MENU"}, "PICK ?")},
                  "SELL (Y/N) ? N\nMENU\nPICK ? \n"},
        VoiceCase{"APromptRewrittenWholeIsSaidAgain",
                  {screen({}, "ENTER YOUR INITIALS:"), typed("PRESS ANY KEY TO CONTINUE", true)},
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
        VoiceCase{"Utf8AsItIs", {screen({"CAF\xC3\xA9"}, "OK", false)}, "CAF\xC3\xA9\nOK\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace cap
