// SPDX-License-Identifier: MIT
// The speaker: tones through the sound device when there is one, silent but
// timed when there is none.
#pragma once

namespace cap {

// Gets the speaker ready beside the game, printing nothing: where a sound device
// may exist, SDL is loaded and started on a thread of its own. No device is opened
// yet; that waits for the first tone, and the device is closed again after a moment
// of silence, so that a game waiting for the player costs nothing.
void start_audio();
// Opens the device now, waiting a little for it; false without one.
bool open_audio();
// Ends the speaker at once (the last few hundredths of a second of a tone may be
// cut) and gives standard error back, whatever state the device is in.
void close_audio();
// Whether the device is open at this moment.
bool audio_available();

// Plays a tone (frequency 0 is silence) and returns when it has been played;
// without a device it waits for the tone's length. Returns early when the
// interruption (below) asks it to.
void play_tone(double frequency, double seconds);
// The short warning beep; false when there is no device to play it on (and so
// no time spent), for the caller to ring the terminal's bell instead.
bool play_beep();
// A check made every few milliseconds while a tone plays: when it says true the
// tone stops at once (a signal asking the game to end, say).
void set_audio_interruption(bool (*interrupted)());

// For tests: how long the device stays open after the last tone, in seconds.
void set_audio_idle_close_for_testing(double seconds);

} // namespace cap
