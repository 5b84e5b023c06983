// SPDX-License-Identifier: MIT
// The keys whose bytes a terminal sends as a control sequence: a sequence
// that comes in pieces (a slow remote link), however slowly, is still one key,
// and one the game has no key for is dropped whole: no byte of it is ever
// typed.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

const std::string kSelection = "ENTER SELECTION ?";

struct Pieces {
    const char *name;
    // Each piece is one write of these bytes (hexadecimal), `gap_ms` after the one before.
    std::vector<std::vector<std::string>> writes;
    int gap_ms = 60;
};

void PrintTo(const Pieces &p, std::ostream *os) {
    *os << p.name;
}

class SequenceAtTheYearMenu : public ::testing::TestWithParam<Pieces> {};

// At the year menu "6" would save and end the program, "5" open the review.
TEST_P(SequenceAtTheYearMenu, TypesNothing) {
    Terminal t(recorded_start());
    ASSERT_TRUE(at_year_menu(t));
    const std::string answer_row = t.shown().row(23);
    bool first = true;
    for (const auto &write : GetParam().writes) {
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().gap_ms));
        first = false;
        t.bytes(write);
    }
    // Longer than a sequence may take: whatever it typed would be on the row now.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_NE(t.game_pid(), 0) << "the game ended";
    EXPECT_EQ(t.shown().row(23), answer_row) << t.shown().dump();
    // Still answering, with nothing typed before: "5" opens the review.
    t.type("5");
    t.keys({"Enter"});
    EXPECT_TRUE(t.expect_text(22, 28, "PRESS ANY KEY TO CONTINUE"));
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(t.folder())) << "nothing saved";
}

const Pieces kPieces[] = {
    {"PageDownSplitAfterCsi", {{"1b", "5b"}, {"36", "7e"}}},
    {"PageUpSplitAfterCsi", {{"1b", "5b"}, {"35", "7e"}}},
    {"PageDownByteByByteAfterCsi", {{"1b", "5b"}, {"36"}, {"7e"}}},
    {"F5SplitInItsNumber", {{"1b", "5b", "31"}, {"35", "7e"}}},
    {"F1SplitAfterSs3", {{"1b", "4f"}, {"50"}}},
    {"MalformedThenUnknownInOneWrite", {{"1b", "5b", "bf", "1b", "5b", "36", "33", "7c"}}},
    {"MalformedSplit", {{"1b", "5b", "bf"}, {"36", "7e"}}},
    {"UnknownSplit", {{"1b", "5b", "39"}, {"39", "7e"}}},
    {"ModifiedArrowSplit", {{"1b", "5b", "31", "3b"}, {"35", "41"}}},
    // However long the rest of a sequence takes, it belongs to the sequence.
    {"PageUpSplitBy600ms", {{"1b", "5b"}, {"35", "7e"}}, 600},
    {"PageDownSplitBy600ms", {{"1b", "5b"}, {"36", "7e"}}, 600},
    {"F5SplitBy600ms", {{"1b", "5b", "31"}, {"35"}, {"7e"}}, 600},
    {"ArrowSplitBy600ms", {{"1b", "5b"}, {"41"}}, 600},
    {"ApplicationArrowSplitBy600ms", {{"1b", "4f"}, {"41"}}, 600},
    {"PageUpSplitBy3s", {{"1b", "5b"}, {"35", "7e"}}, 3000},
    {"PageDownSplitBy3s", {{"1b", "5b"}, {"36"}, {"7e"}}, 3000},
    {"F5SplitBy3s", {{"1b", "5b", "31"}, {"35", "7e"}}, 3000},
    {"ArrowSplitBy3s", {{"1b", "5b"}, {"41"}}, 3000},
    {"UnknownSplitBy3s", {{"1b", "5b", "39"}, {"39", "7e"}}, 3000},
    {"ArrowSplitBy60ms", {{"1b", "5b"}, {"41"}}},
};

INSTANTIATE_TEST_SUITE_P(Terminal, SequenceAtTheYearMenu, ::testing::ValuesIn(kPieces),
                         [](const auto &info) { return std::string(info.param.name); });

// A key that comes in pieces is still that key: at a key wait a split
// PageDown is any key.
TEST(SplitSequence, IsStillAKeyAtAKeyWait) {
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.bytes({"1b", "5b"});
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    t.bytes({"36", "7e"});
    EXPECT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
}

// The rest of a sequence that comes late is still that key: a PageDown
// split by 3 s at the title screen is any key there.
TEST(SplitSequence, IsStillAKeyHoweverLateItsRestComes) {
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.bytes({"1b", "5b"});
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_TRUE(t.expect_text(23, 26, "(press any key to continue)")) << "still waiting for it";
    t.bytes({"36", "7e"});
    EXPECT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
}

// An Esc while a sequence waits for its rest drops that sequence and is Esc.
TEST(LoneEsc, EndsTheGameAlsoWhileASequenceWaitsForItsRest) {
    Terminal t(recorded_start());
    ASSERT_TRUE(at_year_menu(t));
    t.bytes({"1b", "5b"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    t.bytes({"1b"});
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

// A lone Esc still ends the game at once, with no wait for more.
TEST(LoneEsc, EndsTheGameAtOnce) {
    Terminal t(recorded_start());
    ASSERT_TRUE(at_year_menu(t));
    t.bytes({"1b"});
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(t.folder()));
}

} // namespace
} // namespace cap::e2e
