// SPDX-License-Identifier: MIT
// Turns SDL's key presses and text into the game's keys, the same the
// terminal delivers: one character (Enter 13, Backspace 8, Esc 27, letters and
// digits as typed in the player's layout), or two (first code 0, then the PC
// scan code) for function and cursor keys and Alt with a letter or digit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cap {

struct WindowKey {
    std::string key;           // "" when the press is no key of its own (its text follows)
    bool fullscreen = false;   // F11 or Alt+Enter: the window changes, the game sees nothing
    bool swallow_text = false; // the system may report the press as text too: drop that
    bool stop = false;         // Ctrl-C: the game ends as on a stop signal, nothing saved
    // The window's own keys, which the game never sees either:
    bool aspect = false;     // F8: square pixels or the monitor's 4:3, in turn
    bool screenshot = false; // F9: the screen saved as a picture
    bool mute = false;       // F12: the sound off, or on again
    int size_step = 0;       // Ctrl+Plus (+1) or Ctrl+Minus (-1): the next whole factor
    // Characters the system may report as the press's text (Ctrl+Minus's
    // "-"): the text that follows is dropped when it is one of them.
    std::string drop_text;
};

// A key press: SDL's scan code (the key's place), key code (what the layout
// makes of it), modifier state and whether it is the key repeating.
WindowKey key_from_sdl_press(int scancode, std::int32_t sym, std::uint16_t mod, bool repeat);

// The window's title, which names the sound key and whether the sound is off.
const char *window_title(bool muted);

// The keys of a text event (UTF-8): each character one key, characters with no
// code-page-437 code left out.
std::vector<std::string> keys_from_sdl_text(const char *utf8);

} // namespace cap
