// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/terminal/escape_sequence.h"
#include "frontend/terminal/keys.h"
#include "frontend/window/sdl_video.h"
#include "frontend/window/window_keys.h"

namespace cap {
namespace {

// What the terminal makes of Esc and one character typed together.
std::string escape_then(char32_t c) {
    EscapeSequence sequence;
    return sequence.take(c) == EscapeSequence::Done ? sequence.key() : "?";
}

// SDL's scan codes and key codes of the keys below.
constexpr int kScanA = 4, kScanQ = 20, kScan1 = 30, kScan0 = 39, kScanReturn = 40, kScanEscape = 41,
              kScanBackspace = 42, kScanTab = 43, kScanF1 = 58, kScanF10 = 67, kScanF11 = 68,
              kScanF12 = 69, kScanInsert = 73, kScanHome = 74, kScanPageUp = 75, kScanDelete = 76,
              kScanEnd = 77, kScanPageDown = 78, kScanRight = 79, kScanLeft = 80, kScanDown = 81,
              kScanUp = 82, kScanKeypadEnter = 88, kScanKeypad1 = 89, kScanKeypad5 = 93,
              kScanKeypad8 = 96;
constexpr std::int32_t kNoSym = 0x40000000; // a key code of a key without a character

struct Press {
    int scancode;
    int curses_code; // what the terminal reports for the same key
};

TEST(WindowKeys, FunctionAndCursorKeysAreTheTerminalsTwoCharacterKeys) {
    const Press presses[] = {
        {kScanF1, KEY_F(1)},
        {kScanF1 + 1, KEY_F(2)},
        {kScanF10, KEY_F(10)},
        {kScanUp, KEY_UP},
        {kScanDown, KEY_DOWN},
        {kScanLeft, KEY_LEFT},
        {kScanRight, KEY_RIGHT},
        {kScanHome, KEY_HOME},
        {kScanEnd, KEY_END},
        {kScanPageUp, KEY_PPAGE},
        {kScanPageDown, KEY_NPAGE},
        {kScanInsert, KEY_IC},
        {kScanDelete, KEY_DC},
        {kScanKeypadEnter, KEY_ENTER},
        {kScanBackspace, KEY_BACKSPACE},
        // The keypad without Num Lock is the cursor block.
        {kScanKeypad8, KEY_UP},
        {kScanKeypad1, KEY_END},
        {kScanKeypad5, KEY_B2},
    };
    for (const Press &p : presses) {
        SCOPED_TRACE(p.scancode);
        WindowKey k = key_from_sdl_press(p.scancode, kNoSym | p.scancode, 0, false);
        EXPECT_EQ(k.key, key_from_code(p.curses_code));
        EXPECT_EQ(k.key.empty(), false);
        EXPECT_FALSE(k.fullscreen);
    }
    // Shift-Tab as the terminal's back-tab.
    EXPECT_EQ(key_from_sdl_press(kScanTab, '\t', sdlv::kModShift, false).key,
              key_from_code(KEY_BTAB));
}

TEST(WindowKeys, EnterBackspaceEscAndTabAtOnce) {
    EXPECT_EQ(key_from_sdl_press(kScanReturn, '\r', 0, false).key, "\r");
    EXPECT_EQ(key_from_sdl_press(kScanBackspace, '\b', 0, false).key, "\b");
    EXPECT_EQ(key_from_sdl_press(kScanEscape, 27, 0, false).key, "\x1b");
    EXPECT_EQ(key_from_sdl_press(kScanTab, '\t', 0, false).key, "\t");
    // Held down, they repeat as in the terminal.
    EXPECT_EQ(key_from_sdl_press(kScanBackspace, '\b', 0, true).key, "\b");
}

TEST(WindowKeys, CharactersComeAsTextNotAsPresses) {
    // A letter, a digit and the keypad with Num Lock: the text event brings them.
    for (int scancode : {kScanA, kScan1, kScanKeypad8}) {
        WindowKey k = key_from_sdl_press(scancode, 'a', sdlv::kModNum, false);
        EXPECT_EQ(k.key, "") << scancode;
        EXPECT_FALSE(k.swallow_text);
    }
    EXPECT_EQ(keys_from_sdl_text("4"), (std::vector<std::string>{"4"}));
    EXPECT_EQ(keys_from_sdl_text("Yn"), (std::vector<std::string>{"Y", "n"}));
    // Characters beyond ASCII as their code-page-437 codes, as the terminal's
    // UTF-8 does; characters with no code are left out.
    for (char32_t ch : {U'\u00e9', U'\u00a3', U'\u2591'}) {
        std::string utf8;
        if (ch < 0x800) {
            utf8 = {static_cast<char>(0xc0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3f))};
        } else {
            utf8 = {static_cast<char>(0xe0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3f)),
                    static_cast<char>(0x80 | (ch & 0x3f))};
        }
        EXPECT_EQ(keys_from_sdl_text(utf8.c_str()),
                  (std::vector<std::string>{key_from_char(ch, true)}))
            << static_cast<int>(ch);
    }
    EXPECT_TRUE(keys_from_sdl_text("\xe4\xb8\x80").empty()); // U+4E00
    EXPECT_TRUE(keys_from_sdl_text("\xe4\xb8").empty());     // cut short
    EXPECT_EQ(keys_from_sdl_text("\x80"
                                 "A"),
              (std::vector<std::string>{"A"}));
}

TEST(WindowKeys, AltWithALetterOrDigitIsItsAltCodeAndItsTextIsDropped) {
    const struct {
        std::int32_t sym;
        int scancode;
    } cases[] = {{'q', kScanQ}, {'a', kScanA}, {'1', kScan1}, {'0', kScan0}};
    for (const auto &c : cases) {
        WindowKey k = key_from_sdl_press(c.scancode, c.sym, sdlv::kModLeftAlt, false);
        EXPECT_EQ(k.key, escape_then(static_cast<char32_t>(c.sym))) << "as Alt in the terminal";
        EXPECT_EQ(k.key.size(), 2u);
        EXPECT_TRUE(k.swallow_text);
    }
}

TEST(WindowKeys, CtrlWithALetterIsItsControlCode) {
    EXPECT_EQ(key_from_sdl_press(kScanA, 'a', sdlv::kModCtrl, false).key, "\x01");
    EXPECT_EQ(key_from_sdl_press(kScanA + 7, 'h', sdlv::kModCtrl, false).key,
              key_from_char(8, true));
    EXPECT_EQ(key_from_sdl_press(kScanA + 9, 'j', sdlv::kModCtrl, false).key,
              key_from_char('\n', true));
    EXPECT_EQ(key_from_sdl_press(kScanA + 12, 'm', sdlv::kModCtrl, false).key, "\r");
}

// Ctrl-C ends the game as in the terminal: it is a stop request, no key.
TEST(WindowKeys, CtrlCIsAStopRequestAndNoKey) {
    for (std::uint16_t mod :
         {sdlv::kModCtrl, static_cast<std::uint16_t>(sdlv::kModCtrl | sdlv::kModShift)}) {
        const WindowKey k = key_from_sdl_press(kScanA + 2, 'c', mod, false);
        EXPECT_TRUE(k.stop);
        EXPECT_EQ(k.key, "");
    }
    EXPECT_FALSE(key_from_sdl_press(kScanA + 2, 'c', 0, false).stop) << "c alone is text";
    EXPECT_FALSE(
        key_from_sdl_press(kScanA + 2, 'c', sdlv::kModCtrl | sdlv::kModLeftAlt, false).stop)
        << "Ctrl with Alt is Alt Gr";
}

TEST(WindowKeys, F11AndAltEnterToggleFullScreenAndReachNoGame) {
    for (auto [scancode, mod] :
         {std::pair{kScanF11, 0}, std::pair{kScanReturn, 0x0100}, std::pair{kScanReturn, 0x0200},
          std::pair{kScanKeypadEnter, 0x0100}}) {
        WindowKey k = key_from_sdl_press(scancode, kNoSym, static_cast<std::uint16_t>(mod), false);
        EXPECT_TRUE(k.fullscreen) << scancode;
        EXPECT_EQ(k.key, "");
        // Held down, it toggles once.
        EXPECT_FALSE(
            key_from_sdl_press(scancode, kNoSym, static_cast<std::uint16_t>(mod), true).fullscreen);
    }
}

// F12 is the window's sound key: the game never sees it, and the title names it.
TEST(WindowKeys, F12TogglesTheSoundAndReachesNoGame) {
    WindowKey k = key_from_sdl_press(kScanF12, kNoSym | kScanF12, 0, false);
    EXPECT_TRUE(k.mute);
    EXPECT_EQ(k.key, "");
    EXPECT_FALSE(k.fullscreen);
    EXPECT_FALSE(key_from_sdl_press(kScanF12, kNoSym | kScanF12, 0, true).mute) << "held down";
    EXPECT_FALSE(key_from_sdl_press(kScanF11, kNoSym | kScanF11, 0, false).mute);
    EXPECT_STREQ(window_title(false), "CAPITOLIUM - sound on (F12: off)");
    EXPECT_STREQ(window_title(true), "CAPITOLIUM - sound off (F12: on)");
}

} // namespace
} // namespace cap
