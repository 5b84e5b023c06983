// SPDX-License-Identifier: MIT
// The one interface between the game and whatever shows it: a front-end (the
// player's terminal, a window, a web page, or the test harness) fills it in
// once at start-up, and the game never knows which one runs. How big the
// front-end's own surface is stays its own business: the game always draws
// 80x25 cells.
#pragma once
#include <string>

namespace cap {

struct Platform {
    // Show the screen model and block until a key may be waiting; keys found
    // are handed over with type_key.
    void (*await_input)() = nullptr;
    // As await_input, but for at most the given seconds.
    void (*await_input_for)(double seconds) = nullptr;
    // Show the screen model now (before a pause or a sound, say).
    void (*present)() = nullptr;
    // At the start of every wait for a key, before the first poll, whether or
    // not a key is already waiting: where a narration says what is new.
    void (*key_wait)() = nullptr;
    // Ends the program (throws EndProgram) when the player's stop request
    // (Ctrl-C, a closed terminal) is pending; otherwise returns at once.
    void (*check_stop)() = nullptr;
    // Time of day in seconds since midnight, with hundredths.
    double (*time_of_day)() = nullptr;
    // Play a tone (frequency 0 is silence) for the given seconds and return when done.
    void (*tone)(double frequency, double seconds) = nullptr;
    // The short warning beep.
    void (*bell)() = nullptr;
};

extern Platform platform;

// A front-end that plays tones with no sound device: it sleeps for their length.
void install_default_platform();

// The default front-end with the calls a front-end gives in place of its own
// (those left null stay the default's).
void install_platform(const Platform &front_end);

} // namespace cap
