// SPDX-License-Identifier: MIT
// A whole tone rendered at once, as the tests read it (the speaker itself renders
// a tone in parts, the first one small, so that the device starts on it at once).
#pragma once
#include <vector>

#include "frontend/audio/tone_render.h"

namespace cap {

inline std::vector<float> render_tone(double frequency, double seconds, int sample_rate) {
    return render_tone_part(frequency, seconds, sample_rate, 0, tone_samples(seconds, sample_rate));
}

} // namespace cap
