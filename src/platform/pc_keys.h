// SPDX-License-Identifier: MIT
// The keys every front-end delivers alike, whatever reports them: a key with
// no character code is two characters, code 0 and then the PC's scan code.
#pragma once
#include <string>

namespace cap {

// The game's key for a PC scan code.
std::string scan_key(int scan_code);

// The keys a front-end knows by name rather than by the character they type.
enum class NamedKey {
    Escape,
    Enter,
    Backspace,
    Tab,
    BackTab, // Shift with Tab
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Centre, // the keypad's 5 without Num Lock
};

// The game's key for a named key: Esc 27, Enter 13, Backspace 8, Tab 9, the
// others their PC scan code after a 0.
std::string named_key(NamedKey key);

// The PC's scan code of Alt with a letter (either case) or a digit; 0 for any
// other character.
int alt_scan_code(char32_t c);

// Ctrl with a character, as the PC and a terminal give it: a letter is its
// control code (Ctrl-H Backspace, Ctrl-J and Ctrl-M Enter), [ \ ] ^ _ are 27
// to 31 (Ctrl-[ is Esc), Ctrl-@, Ctrl-2 and Ctrl-Space the PC's two-character
// key 0 3; "" for any other character. Ctrl-C is 3: whether it stops the game
// is the front-end's to say.
std::string ctrl_key(char32_t c);

} // namespace cap
