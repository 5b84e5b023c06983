// SPDX-License-Identifier: MIT
// What the terminal delivers besides ordinary keys: bytes the locale's
// encoding does not allow, the flow-control keys, terminals that cannot place
// the cursor.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

const std::string kContinueQuestion = "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ";
const std::string kMonitorQuestion = "  PLEASE INDICATE MONITOR TYPE:  ";

bool at_continue_question(Terminal &t) {
    if (!t.expect_text(23, 26, "(press any key to continue)")) return false;
    t.type("x");
    return t.expect_text(24, 19, kContinueQuestion);
}

struct BadBytes {
    const char *name;
    const char *lang;
    std::vector<std::string> bytes;
};

void PrintTo(const BadBytes &b, std::ostream *os) {
    *os << b.name;
}

class InvalidInput : public ::testing::TestWithParam<BadBytes> {};

// Such a byte costs nothing but itself: the keys after it are read as keys,
// the answer first, then Esc.
TEST_P(InvalidInput, IsDroppedAndTheKeysAfterItAreRead) {
    const BadBytes &b = GetParam();
    Terminal t({.lang = b.lang});
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.bytes(b.bytes);
    t.type("x");
    ASSERT_TRUE(t.expect_text(24, 19, kContinueQuestion));
    t.bytes(b.bytes);
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

const BadBytes kBadBytes[] = {
    {"E9InUtf8", "C.UTF-8", {"e9"}},
    {"FFInUtf8", "C.UTF-8", {"ff"}},
    {"OverlongSlashInUtf8", "C.UTF-8", {"c0", "af"}},
    {"E9InC", "C", {"e9"}},
    {"FFInC", "C", {"ff"}},
    {"OverlongSlashInC", "C", {"c0", "af"}},
};

INSTANTIATE_TEST_SUITE_P(Terminal, InvalidInput, ::testing::ValuesIn(kBadBytes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FlowControl, CtrlSAndCtrlQAreKeysAndCtrlCStillEnds) {
    Terminal t;
    ASSERT_TRUE(at_continue_question(t));
    t.keys({"C-s"});
    t.type("n"); // a frozen terminal would not show the next question
    ASSERT_TRUE(t.expect_text(10, 24, kMonitorQuestion));
    t.keys({"C-q", "C-s"});
    t.keys({"C-c"});
    EXPECT_EQ(t.wait_exit(), 128 + SIGINT);
    EXPECT_EQ(t.settings_after(), t.settings_before()) << "flow control is back as it was";
    EXPECT_EQ(t.pane_format("#{alternate_on}"), "0");
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

TEST(TerminalType, OneThatCannotPlaceTheCursorIsRefusedLikeAnUnknownOne) {
    for (const char *term : {"dumb", "no-such-terminal"}) {
        SCOPED_TRACE(term);
        Terminal t({.term = term});
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_TRUE(t.expect_somewhere(std::string("capitolium: cannot use the terminal type \"") +
                                       term + "\""));
        EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
    }
}

} // namespace
} // namespace cap::e2e
