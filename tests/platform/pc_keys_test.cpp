// SPDX-License-Identifier: MIT
// The keys every front-end delivers alike: the named keys as the PC's codes,
// Ctrl with a character as its control code, and typed UTF-8 read character
// by character.
#include <gtest/gtest.h>
#include <string>

#include "platform/pc_keys.h"
#include "platform/utf8.h"

namespace cap {
namespace {

// Builds a two-byte key: a zero byte, then the scan code. The string(1, '\0') form is needed
// because a "\0" literal converted to std::string would stop at the zero and come out empty. Codes
// above 127, such as F11's 133, keep their bit pattern (0x85) through the cast.
std::string two(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

struct NamedCase {
    const char *name;
    NamedKey key;
    std::string game_key;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the row's name instead of
// a dump of the struct's bytes.
void PrintTo(const NamedCase &c, std::ostream *os) {
    *os << c.name;
}

class NamedKeys : public ::testing::TestWithParam<NamedCase> {};

TEST_P(NamedKeys, AreThePcsCodes) {
    EXPECT_EQ(named_key(GetParam().key), GetParam().game_key);
}

// The PC's scan codes, from its keyboard's table.
const NamedCase kNamed[] = {
    {"Escape", NamedKey::Escape, "\x1b"},
    {"Enter", NamedKey::Enter, "\r"},
    {"Backspace", NamedKey::Backspace, "\b"},
    {"Tab", NamedKey::Tab, "\t"},
    {"BackTab", NamedKey::BackTab, two(15)},
    {"F1", NamedKey::F1, two(59)},
    {"F2", NamedKey::F2, two(60)},
    {"F9", NamedKey::F9, two(67)},
    {"F10", NamedKey::F10, two(68)},
    {"F11", NamedKey::F11, two(133)},
    {"F12", NamedKey::F12, two(134)},
    {"Up", NamedKey::Up, two(72)},
    {"Down", NamedKey::Down, two(80)},
    {"Left", NamedKey::Left, two(75)},
    {"Right", NamedKey::Right, two(77)},
    {"Home", NamedKey::Home, two(71)},
    {"End", NamedKey::End, two(79)},
    {"PageUp", NamedKey::PageUp, two(73)},
    {"PageDown", NamedKey::PageDown, two(81)},
    {"Insert", NamedKey::Insert, two(82)},
    {"Delete", NamedKey::Delete, two(83)},
    {"Centre", NamedKey::Centre, two(76)},
};

// The row names become test names, so they must be unique and hold only ASCII letters and digits.
INSTANTIATE_TEST_SUITE_P(Platform, NamedKeys, ::testing::ValuesIn(kNamed),
                         [](const auto &info) { return std::string(info.param.name); });

struct CtrlCase {
    const char *name;
    char32_t c;
    std::string game_key;
};

void PrintTo(const CtrlCase &c, std::ostream *os) {
    *os << c.name;
}

class CtrlKeys : public ::testing::TestWithParam<CtrlCase> {};

TEST_P(CtrlKeys, AreTheControlCodes) {
    EXPECT_EQ(ctrl_key(GetParam().c), GetParam().game_key);
}

// A letter's code is its low five bits: 'a' (0x61) and 'A' (0x41) both give 0x01. 'j' departs from
// this, expecting "\r" like 'm' and not 0x0A. NUL is expected as the pair 0, 3, since an empty
// string already means that the combination gives no key, as for '5'.
const CtrlCase kCtrl[] = {
    {"A", 'a', "\x01"},          {"CapitalA", 'A', "\x01"},   {"C", 'c', "\x03"},
    {"HIsBackspace", 'h', "\b"}, {"IIsTab", 'i', "\t"},       {"JIsEnter", 'j', "\r"},
    {"MIsEnter", 'm', "\r"},     {"Z", 'z', "\x1a"},          {"BracketIsEsc", '[', "\x1b"},
    {"Backslash", '\\', "\x1c"}, {"Underscore", '_', "\x1f"}, {"AtIsNul", '@', two(3)},
    {"TwoIsNul", '2', two(3)},   {"SpaceIsNul", ' ', two(3)}, {"Digit", '5', ""},
    {"Sign", ';', ""},           {"Accented", U'\u00e9', ""},
};

INSTANTIATE_TEST_SUITE_P(Platform, CtrlKeys, ::testing::ValuesIn(kCtrl),
                         [](const auto &info) { return std::string(info.param.name); });

struct Utf8Case {
    const char *name;
    std::string text;
    std::u32string characters; // kNoCharacter for each broken one
};

void PrintTo(const Utf8Case &c, std::ostream *os) {
    *os << c.name;
}

class Utf8Text : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Text, IsReadCharacterByCharacter) {
    std::u32string read;
    // The loop has no step of its own: next_code_point moves at past what it read, even for broken
    // bytes, or the loop would not end.
    for (std::size_t at = 0; at < GetParam().text.size();)
        read += next_code_point(GetParam().text, at);
    EXPECT_EQ(read, GetParam().characters);
}

constexpr char32_t kBroken = kNoCharacter;

// A byte that cannot continue the sequence is not swallowed: C3 before 'a' gives one kBroken and
// then 'a', and E0 80 AF gives three. A valid start cut off by the end of the text, E2 96, counts
// as one. Literals such as "\x80" "a" are split because 'a' would otherwise be read as another hex
// digit of the escape.
const Utf8Case kUtf8[] = {
    {"Ascii", "ab", U"ab"},
    {"TwoBytes", "\xc3\xa9", U"\u00e9"},
    {"ThreeBytes", "\xe2\x96\x88", U"\u2588"},
    {"FourBytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
    {"LoneContinuation",
     "\x80"
     "a",
     {kBroken, U'a'}},
    {"OverlongSlash", "\xc0\xaf", {kBroken, kBroken}},
    {"OverlongThreeBytes", "\xe0\x80\xaf", {kBroken, kBroken, kBroken}},
    {"Surrogate", "\xed\xa0\x80", {kBroken, kBroken, kBroken}},
    {"BeyondUnicode", "\xf4\x90\x80\x80", {kBroken, kBroken, kBroken, kBroken}},
    {"CutShortThenAscii",
     "\xc3"
     "a",
     {kBroken, U'a'}},
    {"CutShortAtTheEnd", "a\xe2\x96", {U'a', kBroken}},
};

INSTANTIATE_TEST_SUITE_P(Platform, Utf8Text, ::testing::ValuesIn(kUtf8),
                         [](const auto &info) { return std::string(info.param.name); });

// Written back, every whole character of the table gives its own bytes, at
// each length's first and last code point too.
TEST(Utf8Text, IsWrittenAsItIsRead) {
    for (const Utf8Case &c : kUtf8) {
        // Rows with a broken character are skipped, as kNoCharacter does not tell which bytes it
        // stood for.
        if (c.characters.find(kBroken) != std::u32string::npos) continue;
        std::string written;
        for (char32_t ch : c.characters) append_utf8(written, ch);
        EXPECT_EQ(written, c.text) << c.name;
    }
    // Neighbouring values straddle each change of length: 0x7FF still fits two bytes, DF BF, while
    // 0x800 needs three, E0 A0 80.
    const struct {
        char32_t c;
        const char *bytes;
    } edges[] = {{0x7F, "\x7f"},
                 {0x80, "\xc2\x80"},
                 {0x7FF, "\xdf\xbf"},
                 {0x800, "\xe0\xa0\x80"},
                 {0xFFFF, "\xef\xbf\xbf"},
                 {0x10000, "\xf0\x90\x80\x80"},
                 {0x10FFFF, "\xf4\x8f\xbf\xbf"}};
    for (const auto &e : edges) {
        std::string written;
        append_utf8(written, e.c);
        // The cast makes a failure print the code point as a hex number, such as 7ff.
        EXPECT_EQ(written, e.bytes) << std::hex << static_cast<unsigned>(e.c);
        std::size_t at = 0;
        EXPECT_EQ(next_code_point(written, at), e.c);
        // Reading must also use up the whole sequence, so at ends at 3 for 0x800.
        EXPECT_EQ(at, written.size());
    }
}

} // namespace
} // namespace cap
