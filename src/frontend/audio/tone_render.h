// SPDX-License-Identifier: MIT
// Turns tones and parsed music into samples: a band-limited square wave, so
// that it can be heard through a sound device and checked without one.
#pragma once
#include <cstddef>
#include <vector>

namespace cap {

// No sample of a rendered tone goes beyond this (full scale is 1).
constexpr float kTonePeak = 0.25f;
// Length of the fade at each end of a tone, so notes start and stop without a click.
constexpr double kToneFadeSeconds = 0.004;
// The warning beep.
constexpr double kBeepFrequency = 800;
constexpr double kBeepSeconds = 0.25;

// Samples first to first + count - 1 (fewer at its end) of a square wave of the
// frequency (0, or one too high to be heard at this sample rate, is silence) lasting
// round(seconds * sample_rate) samples: a player starts the device on the
// beginning while it renders the rest.
std::vector<float> render_tone_part(double frequency, double seconds, int sample_rate,
                                    std::size_t first, std::size_t count);
// The number of samples of that tone.
std::size_t tone_samples(double seconds, int sample_rate);
// The tone cut short at sample `first`: the fade of its end from there (shorter
// when the tone ends sooner).
std::vector<float> render_tone_ending(double frequency, double seconds, int sample_rate,
                                      std::size_t first);

} // namespace cap
