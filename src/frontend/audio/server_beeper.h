// SPDX-License-Identifier: MIT
// A beep after silence through a stream the sound server keeps paused for it
// (PulseAudio, or PipeWire's PulseAudio server), libpulse being loaded the first
// time a beep wants it. A new stream takes PipeWire 20 to 30 ms to link to its
// sink, more than a beep may wait; a paused one starts in a few milliseconds and,
// paused, costs nothing: no thread of the game wakes, and the server may let its
// sink sleep.
#pragma once
#include <vector>

namespace cap {

// Plays the samples (mono, 32-bit float) at once and pauses the stream again when
// they have played. False when no server answers (nothing is then played), and for
// a while after that. `sounded_in`: the seconds from now until the last sample has
// sounded.
bool beep_through_server(const std::vector<float> &samples, int rate, double &sounded_in);
// Lets the stream and the server go, whatever they are doing.
void close_server_beeper();

} // namespace cap
