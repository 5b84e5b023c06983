// SPDX-License-Identifier: MIT
// The speaker: tones through the sound device when there is one, silent but
// timed when there is none.
#pragma once

namespace cap {

// Opens the sound device if one can be had, printing nothing; false without one.
bool open_audio();
void close_audio();
bool audio_available();

// Plays a tone (frequency 0 is silence) and returns when it has been played;
// without a device it waits for the tone's length.
void play_tone(double frequency, double seconds);
// The short warning beep; false when there is no device to play it on.
bool play_beep();

} // namespace cap
