// SPDX-License-Identifier: MIT
// Every way out of the program leaves the terminal as it was: the same
// settings, the cursor shown, the normal screen back, keypad mode off.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

void expect_terminal_restored(const Terminal &t) {
    EXPECT_FALSE(t.settings_before().empty());
    EXPECT_EQ(t.settings_after(), t.settings_before());
    EXPECT_EQ(t.pane_format("#{cursor_flag}"), "1") << "cursor shown";
    EXPECT_EQ(t.pane_format("#{alternate_on}"), "0") << "normal screen";
    EXPECT_EQ(t.pane_format("#{keypad_cursor_flag}"), "0") << "cursor keys in normal mode";
    EXPECT_EQ(t.plain().find("RELEASE"), std::string::npos) << t.plain();
}

struct WayOut {
    const char *name;
    bool at_rules;   // leave at the continue question instead of the title
    const char *key; // a key to press, or
    int signal;      // a signal to send to the program
    int status;      // the program's exit status
};

void PrintTo(const WayOut &w, std::ostream *os) {
    *os << w.name;
}

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, LeaveTheTerminalAsItWas) {
    const WayOut &w = GetParam();
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    if (w.at_rules) {
        t.type("x");
        ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    }
    if (w.key != nullptr) {
        t.keys({w.key});
    } else {
        pid_t pid = t.game_pid();
        ASSERT_GT(pid, 0);
        kill(pid, w.signal);
    }
    EXPECT_EQ(t.wait_exit(), w.status);
    expect_terminal_restored(t);
    EXPECT_TRUE(std::filesystem::is_empty(t.folder())) << "nothing saved";
}

const WayOut kWaysOut[] = {
    {"EscAtTheTitle", false, "Escape", 0, 0},
    {"EscAtTheContinueQuestion", true, "Escape", 0, 0},
    {"CtrlC", true, "C-c", 0, 128 + SIGINT},
    {"Sigterm", false, nullptr, SIGTERM, 128 + SIGTERM},
    {"Sighup", true, nullptr, SIGHUP, 128 + SIGHUP},
    {"Crash", true, nullptr, SIGSEGV, 128 + SIGSEGV},
    {"Abort", false, nullptr, SIGABRT, 128 + SIGABRT},
};

INSTANTIATE_TEST_SUITE_P(Terminal, WaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClosedTerminal, EndsTheProgramWithoutSaving) {
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.type("x");
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    pid_t pid = t.game_pid();
    ASSERT_GT(pid, 0);
    t.close_pane();
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid) + "/exe"))
        << "the program still runs";
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

// A run error is reported on the game's screen, and its message again on the
// terminal once it is back to normal.
TEST(RunError, MessageFollowsTheRestoredTerminal) {
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.type("x");
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.type("y"); // no saved game in the folder
    ASSERT_TRUE(t.expect_somewhere("CANNOT USE CAPI.DAT"));
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 1);
    expect_terminal_restored(t);
    EXPECT_NE(t.plain().find("capitolium: CAPI.DAT"), std::string::npos) << t.plain();
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

} // namespace
} // namespace cap::e2e
