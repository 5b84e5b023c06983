// SPDX-License-Identifier: MIT
#include "frontend/audio/tone_render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cap {

namespace {

// Harmonics stay a little below half the sample rate, where they would fold back.
constexpr double kHighestHarmonicShare = 0.45;

} // namespace

std::size_t tone_samples(double seconds, int sample_rate) {
    if (!(seconds > 0) || sample_rate <= 0) return 0;
    return static_cast<std::size_t>(std::llround(seconds * sample_rate));
}

std::vector<float> render_tone_part(double frequency, double seconds, int sample_rate,
                                    std::size_t first, std::size_t count) {
    const std::size_t n = tone_samples(seconds, sample_rate);
    if (first >= n) return {};
    std::vector<float> samples(std::min(count, n - first), 0.0f);
    if (samples.empty() || !(frequency > 0)) return samples;

    // The odd harmonics of a square wave, 1/k in size, as many as fit below the limit.
    const double limit = kHighestHarmonicShare * sample_rate;
    const long harmonics = static_cast<long>(std::floor((limit / frequency + 1) / 2));
    if (harmonics < 1) return samples;
    std::vector<double> weight(static_cast<std::size_t>(harmonics));
    for (long k = 0; k < harmonics; ++k) weight[static_cast<std::size_t>(k)] = 1.0 / (2 * k + 1);

    const std::size_t fade = std::min<std::size_t>(
        static_cast<std::size_t>(std::llround(kToneFadeSeconds * sample_rate)), n / 4);
    const double cycles_per_sample = frequency / sample_rate;

    for (std::size_t j = 0; j < samples.size(); ++j) {
        const std::size_t i = first + j;
        // The phase is taken afresh for every sample so that long tones do not drift.
        double cycles = static_cast<double>(i) * cycles_per_sample;
        double x = 2 * std::numbers::pi * (cycles - std::floor(cycles));
        // sin((m + 2) x) = 2 cos(2x) sin(m x) - sin((m - 2) x), from m = 1 on.
        double s = std::sin(x);
        double twice_cos2x = 2 * std::cos(2 * x);
        double previous = -s, current = s, sum = 0;
        for (double w : weight) {
            sum += w * current;
            double next = twice_cos2x * current - previous;
            previous = current;
            current = next;
        }
        // The partial sums never exceed 1 (the fundamental alone reaches it).
        double gain = kTonePeak;
        if (fade > 0) {
            std::size_t edge = std::min(i, n - 1 - i);
            if (edge < fade)
                gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(edge) /
                                             static_cast<double>(fade));
        }
        samples[j] =
            static_cast<float>(std::clamp(gain * sum, -double{kTonePeak}, double{kTonePeak}));
    }
    return samples;
}

std::vector<float> render_tone_ending(double frequency, double seconds, int sample_rate,
                                      std::size_t first) {
    const std::size_t fade = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::llround(kToneFadeSeconds * sample_rate)));
    std::vector<float> samples = render_tone_part(frequency, seconds, sample_rate, first, fade);
    for (std::size_t j = 0; j < samples.size(); ++j)
        samples[j] *=
            static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(j + 1) /
                                                    static_cast<double>(fade)));
    return samples;
}

} // namespace cap
