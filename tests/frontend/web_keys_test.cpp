// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <string>

#include "frontend/web/web_keys.h"

namespace cap {
namespace {

// Key names and modifier flags as a browser reports them go through key_from_dom, and the result
// must be the key the game expects, or an empty string for none. Named keys, plain characters, and
// Ctrl or Alt combinations each have their own table, in the field order of DomCase. Extended keys
// are a NUL and a scan code, as this helper builds them.
std::string two(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

struct DomCase {
    const char *key;
    bool ctrl, alt, shift;
    std::string game_key;
};

// The page's keys arrive as the same keys the terminal and the PC give.
TEST(WebKeys, NamedKeysGiveTheGamesKeys) {
    // Shift changes Tab into code 15 but leaves Enter as it is. The function keys are not one run
    // of codes: F10 is 68 and F11 is 133.
    const DomCase cases[] = {
        {"Escape", false, false, false, "\x1b"},     {"Enter", false, false, false, "\r"},
        {"Enter", false, false, true, "\r"},         {"Backspace", false, false, false, "\b"},
        {"Tab", false, false, false, "\t"},          {"Tab", false, false, true, two(15)},
        {"F1", false, false, false, two(59)},        {"F10", false, false, false, two(68)},
        {"F11", false, false, false, two(133)},      {"F12", false, false, false, two(134)},
        {"ArrowUp", false, false, false, two(72)},   {"ArrowDown", false, false, false, two(80)},
        {"ArrowLeft", false, false, false, two(75)}, {"ArrowRight", false, false, false, two(77)},
        {"Home", false, false, false, two(71)},      {"End", false, false, false, two(79)},
        {"PageUp", false, false, false, two(73)},    {"PageDown", false, false, false, two(81)},
        {"Insert", false, false, false, two(82)},    {"Delete", false, false, false, two(83)},
        {"Clear", false, false, false, two(76)},
    };
    for (const DomCase &c : cases)
        EXPECT_EQ(key_from_dom(c.key, c.ctrl, c.alt, c.shift), c.game_key) << c.key;
}

TEST(WebKeys, CharactersKeepTheirCodes) {
    // Shift is already applied in the key's text, so "Y" stays "Y". UTF-8 text becomes one code
    // page 437 byte, for example C3 A9 becomes 82.
    const DomCase cases[] = {
        {"6", false, false, false, "6"},
        {"y", false, false, false, "y"},
        {"Y", false, false, true, "Y"},
        {" ", false, false, false, " "},
        {"~", false, false, true, "~"},
        {"\xC3\xA9", false, false, false, "\x82"}, // e acute
        {"\xC2\xA3", false, false, true, "\x9C"},  // pound sign
        {"@", true, true, false, "@"},             // AltGr is Ctrl with Alt
    };
    for (const DomCase &c : cases)
        EXPECT_EQ(key_from_dom(c.key, c.ctrl, c.alt, c.shift), c.game_key) << c.key;
}

TEST(WebKeys, CtrlAndAltGiveThePcCodes) {
    // Ctrl with a letter gives its place in the alphabet in either case: a is 1 and Z is 26. Alt
    // gives a scan code that depends on the key and not on the letter's value, so x is 45 and 1 is
    // 120.
    const DomCase cases[] = {
        {"a", true, false, false, "\x01"},   {"Z", true, false, true, "\x1a"},
        {"[", true, false, false, "\x1b"},   {"@", true, false, true, two(3)},
        {"x", false, true, false, two(45)},  {"Q", false, true, true, two(16)},
        {"1", false, true, false, two(120)}, {"0", false, true, false, two(129)},
    };
    for (const DomCase &c : cases)
        EXPECT_EQ(key_from_dom(c.key, c.ctrl, c.alt, c.shift), c.game_key) << c.key;
}

TEST(WebKeys, KeysWithoutAGameKeyAreDropped) {
    // The last three bytes strings are a character outside code page 437, a text of two characters
    // that is no known key name, and a UTF-8 sequence cut after its first byte.
    const char *const dropped[] = {"Shift",        "Control", "Alt",          "Meta",
                                   "CapsLock",     "Dead",    "Unidentified", "",
                                   "\xE4\xB8\xAD", "ab",      "\xC3"};
    for (const char *key : dropped) EXPECT_EQ(key_from_dom(key, false, false, false), "") << key;
    EXPECT_EQ(key_from_dom(";", true, false, false), "") << "Ctrl with a sign";
    EXPECT_EQ(key_from_dom("-", false, true, false), "") << "Alt with a sign";
}

} // namespace
} // namespace cap
