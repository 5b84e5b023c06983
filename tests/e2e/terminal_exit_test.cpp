// SPDX-License-Identifier: MIT
// Every way out of the program leaves the terminal as it was: the same
// settings, the cursor shown, the normal screen back, keypad mode off.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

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
    {"Sigquit", true, nullptr, SIGQUIT, 128 + SIGQUIT},
    {"Sigpipe", true, nullptr, SIGPIPE, 128 + SIGPIPE},
    {"Sigusr1", false, nullptr, SIGUSR1, 128 + SIGUSR1},
    {"Sigusr2", true, nullptr, SIGUSR2, 128 + SIGUSR2},
    {"Sigalrm", true, nullptr, SIGALRM, 128 + SIGALRM},
    {"Sigxcpu", true, nullptr, SIGXCPU, 128 + SIGXCPU},
    {"Sigvtalrm", true, nullptr, SIGVTALRM, 128 + SIGVTALRM},
    {"FirstRealTimeSignal", true, nullptr, 34, 128 + 34},
    {"Crash", true, nullptr, SIGSEGV, 128 + SIGSEGV},
    {"Abort", false, nullptr, SIGABRT, 128 + SIGABRT},
};

INSTANTIATE_TEST_SUITE_P(Terminal, WaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const auto &info) { return std::string(info.param.name); });

struct SignalInASave {
    const char *name;
    int signal;
    int times; // sent so often, one after the other
};

void PrintTo(const SignalInASave &s, std::ostream *os) {
    *os << s.name;
}

std::size_t files_in(const std::filesystem::path &folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

class SignalDuringASave : public ::testing::TestWithParam<SignalInASave> {};

// The save's flushes are held back (300 ms each) so that the signal comes
// while the save is under way: the save is finished whole, and the program
// then ends with the signal's status, the terminal as it was.
TEST_P(SignalDuringASave, FinishesTheSaveAndEndsWithTheSignalsStatus) {
    const SignalInASave &p = GetParam();
    Terminal t({.under = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync,fdatasync",
                          "-e", "inject=fsync,fdatasync:delay_enter=300000"}});
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.keys({"Space"});
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.type("n");
    ASSERT_TRUE(t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    t.type("2");
    ASSERT_TRUE(t.expect_text(23, 30, "ENTER SELECTION ?"));
    const pid_t pid = t.game_pid();
    ASSERT_GT(pid, 0);
    t.type("6");
    // The save has begun when its first file is in the folder; a signal sent
    // again is sent when the next file is there (the first has been taken).
    std::size_t files = 0;
    for (int i = 0; i < p.times; ++i) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (files_in(t.folder()) <= files && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::size_t now = files_in(t.folder());
        ASSERT_GT(now, files) << "the save did not go on";
        files = now;
        kill(pid, p.signal);
    }
    EXPECT_EQ(t.wait_exit(), 128 + p.signal);
    expect_terminal_restored(t);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(t.folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ASSET.DAT", "CAPI.DAT"})) << "the save whole";
}

const SignalInASave kSignalsInASave[] = {
    {"Sigterm", SIGTERM, 1},
    {"SigtermTwice", SIGTERM, 2},
    {"Sigint", SIGINT, 1},
    {"Sighup", SIGHUP, 1},
};

INSTANTIATE_TEST_SUITE_P(Terminal, SignalDuringASave, ::testing::ValuesIn(kSignalsInASave),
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

namespace cap::e2e {
namespace {

// A game saved in year 2 with a net worth above 500,000: continued, its next
// main screen plays the milestone tune.
std::vector<std::pair<std::string, std::string>> half_million_game() {
    std::string capi =
        "2,600000,0,0,0,0,600000,\"EQUILIBRIUM\",50,\" 8.8\",\" 7.6\",\"2\",0,0,0\r\n";
    for (int n = 0; n < 20; ++n) capi += "0\r\n";
    std::string asset;
    for (int k = 0; k < 62; ++k)
        asset += "\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n"
                 "\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n\"\"\r\n";
    return {{"CAPI.DAT", capi}, {"ASSET.DAT", asset}};
}

// The stop request comes before every key typed ahead of it and ends a tune
// at once: answers typed during the tune, a "6" among them, save nothing.
TEST(StopRequest, DuringATuneEndsTheGameBeforeTheKeysTypedAhead) {
    const auto files = half_million_game();
    Terminal t({.files = files});
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.type("x");
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.type("y");
    // The loaded game's first main screen plays the tune, on a cleared screen
    // (loading clears it too, a moment before).
    ASSERT_TRUE(t.wait_until([](const ShownScreen &s) {
        for (int r = 1; r <= 25; ++r)
            if (s.row(r).find_first_not_of(' ') != std::string::npos) return false;
        return true;
    }));
    pid_t pid = t.game_pid();
    ASSERT_GT(pid, 0);
    const auto asked = std::chrono::steady_clock::now();
    kill(pid, SIGINT);
    // The milestone, the monitor question, the climate, the review without
    // holdings, then "6" at the year menu.
    t.type(" 2  6");
    EXPECT_EQ(t.wait_exit(), 128 + SIGINT);
    // The fanfare lasts 18.8 ticks (1.03 s) from that screen on: a game that
    // played it out would end no sooner.
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(took, 600ms) << "the tune went on after the stop request";
    expect_terminal_restored(t);
    for (const auto &[name, bytes] : files) {
        std::ifstream in(t.folder() / name, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(now, bytes) << name << " was written";
    }
}

} // namespace
} // namespace cap::e2e
