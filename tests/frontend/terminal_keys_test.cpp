// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>
#include <string>

#include "frontend/terminal/keys.h"

namespace cap {
namespace {

// Curses key codes go through key_from_code and characters through key_from_char, whose flag says
// whether the locale is Unicode. Both return the game's key, or an empty string for input the game
// has no key for. Extended keys are a NUL and a scan code.
std::string two(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

struct CodeCase {
    int curses_code;
    std::string key;
};

TEST(TerminalKeys, FunctionAndCursorKeysArriveAsTwoCharacterKeys) {
    // The scan codes are written as the characters with the same number: ';' is 59 for F1 and 'H'
    // is 72 for the up arrow.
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
    // The result is the character's code page 437 byte; U+4E2D has no place there and is dropped.
    EXPECT_EQ(key_from_char(U'\u00E9', true), "\x82"); // e acute
    EXPECT_EQ(key_from_char(U'\u00E9', false), "");
    EXPECT_EQ(key_from_char(U'\u4E2D', true), "");
}

} // namespace
} // namespace cap
