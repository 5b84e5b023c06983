// SPDX-License-Identifier: MIT
// The program's first screens in a real terminal: where the texts stand,
// their colours and glyphs, the size the game needs, and a larger terminal.
#include <filesystem>
#include <gtest/gtest.h>

#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

const char *const kPressAnyKey = "(press any key to continue)";
const char *const kWelcome = "$$$$$       WELCOME TO CAPITOLIUM       $$$$$";
const char *const kContinueQuestion = "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ";

// The banner: five rows of "$" letters from column 6, nothing else on them.
void expect_banner(const ShownScreen &s, int top, int left) {
    for (int row = 7; row <= 11; ++row) {
        std::string text = s.text(top + row, left + 1, 80);
        SCOPED_TRACE(row);
        EXPECT_EQ(text.substr(0, 5), "     ");
        EXPECT_EQ(text.find_first_not_of("$ "), std::string::npos) << text;
        EXPECT_NE(text.find('$'), std::string::npos);
    }
    EXPECT_EQ(s.text(top + 7, left + 1, 80).find('$') + 1 >= 6, true);
    bool some_row_starts_in_column_6 = false;
    for (int row = 7; row <= 11; ++row)
        some_row_starts_in_column_6 |= s.at(top + row, left + 6).glyph == "$";
    EXPECT_TRUE(some_row_starts_in_column_6);
}

TEST(TitleScreen, ShowsBannerReleaseAndPromptWhereTheyBelong) {
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, kPressAnyKey));
    ASSERT_TRUE(t.expect_text(15, 34, "RELEASE 1.1"));
    ShownScreen s = t.shown();
    expect_banner(s, 0, 0);
    // Light green on black; the cursor hidden.
    EXPECT_EQ(s.at(15, 34).fg, ansi_of(10));
    EXPECT_EQ(s.at(15, 34).bg, ansi_of(0));
    EXPECT_EQ(s.at(1, 1).bg, ansi_of(0));
    EXPECT_EQ(t.pane_format("#{cursor_flag}"), "0");
    EXPECT_EQ(t.pane_format("#{alternate_on}"), "1");
}

TEST(TitleScreen, AnyKeyLeadsToTheRulesAndTheContinueQuestion) {
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, kPressAnyKey));
    t.keys({"Down"}); // a cursor key is a key too
    ASSERT_TRUE(t.expect_text(2, 18, kWelcome));
    EXPECT_TRUE(t.expect_text(6, 8, "YOU HAVE JUST INHERITED ONE HUNDRED THOUSAND DOLLARS."));
    EXPECT_TRUE(t.expect_text(20, 8, "NOW READY TO TEST YOUR INVESTMENT SKILLS."));
    EXPECT_TRUE(t.expect_text(24, 19, kContinueQuestion));
    EXPECT_EQ(t.shown().at(24, 19).fg, ansi_of(10));
}

TEST(TerminalSize, TooSmallShowsTheSizesAndDropsTheKeysTypedMeanwhile) {
    Terminal t({.width = 80, .height = 24});
    ASSERT_TRUE(t.expect_somewhere("NEEDS A TERMINAL OF 80 x 25"));
    EXPECT_TRUE(t.expect_somewhere("THIS ONE IS 80 x 24"));
    EXPECT_TRUE(t.expect_somewhere("PLEASE MAKE IT LARGER OR PRESS ESC TO QUIT."));
    // A key typed blind is no answer to the title it hides.
    t.type("x");
    t.resize(60, 20);
    EXPECT_TRUE(t.expect_somewhere("THIS ONE IS 60 x 20"));
    t.resize(80, 25);
    ASSERT_TRUE(t.expect_text(23, 26, kPressAnyKey));
    EXPECT_TRUE(t.expect_text(15, 34, "RELEASE 1.1"));
    EXPECT_FALSE(
        t.wait_until([](const ShownScreen &s) { return s.text(2, 18, 45) == kWelcome; }, 500ms))
        << "the key typed blind was replayed";

    // Shrunk again at the rules: a key typed now answers nothing, then or later.
    t.keys({"Enter"});
    ASSERT_TRUE(t.expect_text(24, 19, kContinueQuestion));
    t.resize(79, 25);
    ASSERT_TRUE(t.expect_somewhere("THIS ONE IS 79 x 25"));
    t.type("n");
    t.resize(80, 25);
    ASSERT_TRUE(t.expect_text(24, 19, kContinueQuestion));
    EXPECT_FALSE(t.wait_until(
        [](const ShownScreen &s) {
            return s.text(10, 24, 33).find("MONITOR") != std::string::npos;
        },
        500ms))
        << "the key typed blind was replayed";
    // Typed where it can be seen, it answers.
    t.type("n");
    EXPECT_TRUE(t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
}

// Esc at the size message ends the program at once, as it says, also where the
// hidden screen itself ignores Esc (the monitor question). A run error still
// ends with its status and its message.
struct EscapeWhileSmall {
    const char *name;
    std::vector<const char *> typed; // answers before the terminal shrinks
    const char *shown;               // what the hidden screen shows
    int status;
};

void PrintTo(const EscapeWhileSmall &e, std::ostream *os) {
    *os << e.name;
}

class EscAtTheSizeMessage : public ::testing::TestWithParam<EscapeWhileSmall> {};

TEST_P(EscAtTheSizeMessage, EndsTheProgramWithoutSaving) {
    const EscapeWhileSmall &e = GetParam();
    Terminal t;
    ASSERT_TRUE(t.expect_text(23, 26, kPressAnyKey));
    for (const char *key : e.typed) t.type(key);
    ASSERT_TRUE(t.expect_somewhere(e.shown));
    t.resize(80, 24);
    ASSERT_TRUE(t.expect_somewhere("PLEASE MAKE IT LARGER OR PRESS ESC TO QUIT."));
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), e.status);
    EXPECT_EQ(t.settings_after(), t.settings_before());
    EXPECT_EQ(t.pane_format("#{alternate_on}"), "0");
    EXPECT_TRUE(std::filesystem::is_empty(t.folder())) << "nothing saved";
    if (e.status == 1) {
        EXPECT_NE(t.plain().find("capitolium: CAPI.DAT"), std::string::npos) << t.plain();
    }
}

const EscapeWhileSmall kEscapes[] = {
    {"AtTheTitle", {}, kPressAnyKey, 0},
    {"AtTheContinueQuestion", {"x"}, kContinueQuestion, 0},
    {"AtTheMonitorQuestion", {"x", "n"}, "PLEASE INDICATE MONITOR TYPE:", 0},
    {"AtARunError", {"x", "y"}, "CANNOT USE CAPI.DAT", 1},
};

INSTANTIATE_TEST_SUITE_P(TerminalSize, EscAtTheSizeMessage, ::testing::ValuesIn(kEscapes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TerminalSize, ALargerTerminalCentresTheScreenInTheBorderColour) {
    Terminal t({.width = 100, .height = 31});
    const int top = 3, left = 10;
    ASSERT_TRUE(t.expect_text(top + 23, left + 26, kPressAnyKey));
    EXPECT_TRUE(t.expect_text(top + 15, left + 34, "RELEASE 1.1"));
    ShownScreen s = t.shown();
    expect_banner(s, top, left);
    // The title's border is blue; the text area itself is black.
    for (auto [row, col] : {std::pair{1, 1}, {top, 50}, {top + 26, 50}, {15, left}, {15, 100}})
        EXPECT_EQ(s.at(row, col).bg, ansi_of(1)) << row << "," << col;
    EXPECT_EQ(s.at(top + 1, left + 1).bg, ansi_of(0));
    EXPECT_EQ(s.at(top + 25, left + 80).bg, ansi_of(0));

    t.resize(80, 25);
    EXPECT_TRUE(t.expect_text(23, 26, kPressAnyKey));
    EXPECT_TRUE(t.expect_text(15, 34, "RELEASE 1.1"));
}

TEST(FewerColours, EightColourTerminalShowsBrightColoursAsBold) {
    Terminal t({.term = "tmux"});
    ASSERT_TRUE(t.expect_text(15, 34, "RELEASE 1.1"));
    ShownScreen s = t.shown();
    EXPECT_EQ(s.at(15, 34).fg, ansi_of(2)); // light green: green, bold
    EXPECT_TRUE(s.at(15, 34).bold);
    EXPECT_EQ(s.at(15, 34).bg, ansi_of(0));
}

TEST(FewerColours, TerminalWithoutColoursShowsBackgroundsInReverse) {
    Terminal t({.term = "vt100"});
    ASSERT_TRUE(t.expect_text(15, 34, "RELEASE 1.1"));
    ShownScreen s = t.shown();
    EXPECT_FALSE(s.at(15, 34).reverse);
    t.keys({"Enter"});
    ASSERT_TRUE(t.expect_text(24, 19, kContinueQuestion));
    t.type("n");
    // The monitor question's grey box.
    ASSERT_TRUE(t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    s = t.shown();
    EXPECT_TRUE(s.at(10, 30).reverse);
    EXPECT_TRUE(s.at(18, 56).reverse);
    EXPECT_FALSE(s.at(4, 3).reverse) << s.dump();
}

TEST(NotATerminal, GivesOneLineOnStandardErrorAndStatusOne) {
    CommandResult r = run_command({CAPITOLIUM_BINARY}, 10s, true);
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "no terminal codes";
}

} // namespace
} // namespace cap::e2e
