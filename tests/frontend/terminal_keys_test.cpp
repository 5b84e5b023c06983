// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>
#include <string>

#include "frontend/terminal/keys.h"

namespace cap {
namespace {

std::string two(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

struct CodeCase {
    int curses_code;
    std::string key;
};

TEST(TerminalKeys, FunctionAndCursorKeysArriveAsTwoCharacterKeys) {
    const CodeCase cases[] = {
        {KEY_F(1), two(';')}, {KEY_F(2), two('<')},  {KEY_F(10), two('D')}, {KEY_UP, two('H')},
        {KEY_DOWN, two('P')}, {KEY_LEFT, two('K')},  {KEY_RIGHT, two('M')}, {KEY_HOME, two('G')},
        {KEY_END, two('O')},  {KEY_PPAGE, two('I')}, {KEY_NPAGE, two('Q')}, {KEY_IC, two('R')},
        {KEY_DC, two('S')},   {KEY_ENTER, "\r"},     {KEY_BACKSPACE, "\b"},
    };
    for (const CodeCase &c : cases) EXPECT_EQ(key_from_code(c.curses_code), c.key) << c.curses_code;
}

TEST(TerminalKeys, UnknownKeyCodesAreDropped) {
    EXPECT_EQ(key_from_code(KEY_MOUSE), "");
    EXPECT_EQ(key_from_code(KEY_RESIZE), "");
}

TEST(TerminalKeys, CharactersKeepTheirCodes) {
    EXPECT_EQ(key_from_char('\r', true), "\r");
    EXPECT_EQ(key_from_char('\n', true), "\r");
    EXPECT_EQ(key_from_char(127, true), "\b");
    EXPECT_EQ(key_from_char(8, true), "\b");
    EXPECT_EQ(key_from_char(27, true), "\x1b");
    EXPECT_EQ(key_from_char(9, true), "\t");
    EXPECT_EQ(key_from_char('6', false), "6");
    EXPECT_EQ(key_from_char('y', false), "y");
}

TEST(TerminalKeys, CharactersBeyondAsciiNeedAUnicodeLocale) {
    EXPECT_EQ(key_from_char(U'\u00E9', true), "\x82"); // e acute
    EXPECT_EQ(key_from_char(U'\u00E9', false), "");
    EXPECT_EQ(key_from_char(U'\u4E2D', true), "");
}

// What follows an unmatched Esc decides whether it is the Esc key, which ends
// the game, or Alt with a key or a sequence the terminal description lacks.
TEST(TerminalKeys, OnlyALoneEscIsTheEscKey) {
    EXPECT_EQ(key_from_escape(U""), "\x1b");
    EXPECT_EQ(key_from_escape(U"x"), two(45)) << "Alt-X";
    EXPECT_EQ(key_from_escape(U"Q"), two(16)) << "Alt-Q";
    EXPECT_EQ(key_from_escape(U"m"), two(50)) << "Alt-M";
    EXPECT_EQ(key_from_escape(U"1"), two(120)) << "Alt-1";
    EXPECT_EQ(key_from_escape(U"0"), two(129)) << "Alt-0";
    EXPECT_EQ(key_from_escape(U"Ou"), "") << "keypad 5 in application mode";
    EXPECT_EQ(key_from_escape(U"[99~"), "");
    EXPECT_EQ(key_from_escape(U"\x1b"), "") << "Alt-Esc";
    EXPECT_EQ(key_from_escape(U"-"), "");
}

TEST(TerminalKeys, EscapeSequencesAreReadToTheirEnd) {
    EXPECT_TRUE(escape_sequence_continues(U"["));
    EXPECT_TRUE(escape_sequence_continues(U"[1;5"));
    EXPECT_FALSE(escape_sequence_continues(U"[1;5A"));
    EXPECT_FALSE(escape_sequence_continues(U"[99~"));
    EXPECT_TRUE(escape_sequence_continues(U"O"));
    EXPECT_FALSE(escape_sequence_continues(U"Ou"));
    EXPECT_FALSE(escape_sequence_continues(U"x"));
}

} // namespace
} // namespace cap
