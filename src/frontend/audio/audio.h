// SPDX-License-Identifier: MIT
// The speaker: tones through the sound device when there is one, silent but
// timed when there is none.
#pragma once

namespace cap {

// Gets the speaker ready beside the game: looks whether a sound device may exist,
// loading nothing. SDL is loaded and its audio started when the first tone is due;
// the device is closed again after a moment of silence, SDL's audio with it, so
// that a game waiting for the player costs nothing.
void start_audio();
// Ends the speaker (a tone cut short by a stop is given the moment its fade takes)
// and gives standard error back, whatever state the device is in.
void close_audio();

// Plays a tone (frequency 0 is silence) and returns when it has nearly been played:
// the next tone is queued behind it without a gap. Without a device it waits for
// the tone's length. Returns early when the interruption (below) asks it to.
void play_tone(double frequency, double seconds);
// The short warning beep; false when there is no device to play it on (and so
// no time spent), for the caller to ring the terminal's bell instead.
bool play_beep();
// Waits until what has been played has sounded: before the game waits for a key,
// so that it goes on when its tune has been heard.
void await_sound();
// The same when the screen model has changed since the last tone: a change of the
// screen is shown when the sound before it has been heard, and tones that follow
// each other with no change between them are not held apart.
void await_sound_before_change();
// A check made every few milliseconds while a tone plays: when it says true the
// tone stops at once (a signal asking the game to end, say).
void set_audio_interruption(bool (*interrupted)());

// The player's mute: while it is on no tone, tune or beep is played and no sound
// device or stream is opened (one that is open closes), yet every tone still takes
// its length, as on a PC with its speaker cut; play_beep says false, for the
// terminal's own bell. Off at the start.
void set_sound_muted(bool muted);
bool sound_muted();

} // namespace cap
