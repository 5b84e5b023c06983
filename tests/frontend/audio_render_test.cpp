// SPDX-License-Identifier: MIT
// The speaker's sound, checked on rendered samples: no sound card needed.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

#include "console/sound.h"
#include "frontend/audio/tone_render.h"
#include "platform/services.h"
#include "whole_tone.h"

namespace cap {
namespace {

constexpr int kRate = 44100;
constexpr double kTick = 1 / kTicksPerSecond;

double seconds_of(const std::vector<float> &s) {
    return static_cast<double>(s.size()) / kRate;
}

// From the rising zero crossings, placed between samples by interpolation; zero
// samples (the silent ends of the fades) cross nothing.
double measured_frequency(const std::vector<float> &s) {
    double first = -1, last = -1;
    int crossings = 0;
    std::size_t before = 0; // the last sample that was not zero
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (s[before] < 0 && s[i] > 0) {
            double t = (before + (i - before) * s[before] / (s[before] - s[i])) / kRate;
            if (crossings == 0) first = t;
            last = t;
            ++crossings;
        }
        before = i;
    }
    return crossings < 2 ? 0 : (crossings - 1) / (last - first);
}

// Amplitude of one frequency in the samples (a single-bin Fourier sum).
double amplitude_at(const std::vector<float> &s, double frequency) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double x = 2 * std::numbers::pi * frequency * static_cast<double>(i) / kRate;
        re += s[i] * std::cos(x);
        im += s[i] * std::sin(x);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(s.size());
}

float peak(const std::vector<float> &s, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// Plays the game's sounds through the console into rendered sample buffers, one per tone.
class RenderedSpeaker : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = platform;
        parts.clear();
        requested.clear();
        platform.present = nullptr;
        platform.tone = [](double frequency, double seconds) {
            requested.push_back({frequency, seconds});
            parts.push_back(render_tone(frequency, seconds, kRate));
        };
    }
    void TearDown() override { platform = saved; }

    static inline std::vector<std::vector<float>> parts;
    static inline std::vector<Note> requested;
    Platform saved;
};

struct Step {
    double frequency; // expected, 0 for silence
    double seconds;
};

// Every part: the right length (within a tick), the right pitch (within 1 %), no sample
// beyond the limit, and fades at both ends so that no note clicks.
void expect_steps(const std::vector<std::vector<float>> &parts, const std::vector<Step> &steps) {
    ASSERT_EQ(parts.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1) + " at " + std::to_string(steps[i].frequency) +
                     " Hz");
        const std::vector<float> &s = parts[i];
        EXPECT_NEAR(seconds_of(s), steps[i].seconds, kTick);
        EXPECT_LE(peak(s, 0, s.size()), kTonePeak);
        if (steps[i].frequency == 0) {
            EXPECT_EQ(peak(s, 0, s.size()), 0.0f);
            continue;
        }
        EXPECT_NEAR(measured_frequency(s), steps[i].frequency, steps[i].frequency * 0.01);
        const std::size_t ms = kRate / 1000;
        EXPECT_GT(peak(s, 0, s.size()), 0.7f * kTonePeak);
        EXPECT_LT(peak(s, 0, ms), 0.2f * kTonePeak);
        EXPECT_LT(peak(s, s.size() - ms, s.size()), 0.2f * kTonePeak);
    }
}

TEST_F(RenderedSpeaker, MilestoneFanfare) {
    sound_tone(218, 2);
    sound_tone(291, 2);
    sound_tone(366, 2);
    sound_tone(436, 2.4f);
    sound_tone(32767, 2.4f);
    sound_tone(366, 2);
    sound_tone(436, 6);
    expect_steps(parts, {{218, 2 * kTick},
                         {291, 2 * kTick},
                         {366, 2 * kTick},
                         {436, 2.4 * kTick},
                         {0, 2.4 * kTick},
                         {366, 2 * kTick},
                         {436, 6 * kTick}});
}

TEST_F(RenderedSpeaker, CashWarningTunes) {
    const double e0 = 41.2034, b0 = 61.7354;
    play_music("MF T200 O0 P5 L2 EB");
    expect_steps(parts, {{0, 0.24}, {e0, 0.6}, {b0, 0.6}});
    parts.clear();
    play_music("MF T200 O0 P5 L2 BE");
    expect_steps(parts, {{0, 0.24}, {b0, 0.6}, {e0, 0.6}});
}

TEST_F(RenderedSpeaker, WagerTuneWithItsHighStep) {
    const int tune[][2] = {{163, 30},  {218, 30}, {275, 30},  {327, 30}, {12767, 3}, {327, 20},
                           {32767, 3}, {327, 20}, {32767, 3}, {275, 30}, {32767, 3}, {275, 20},
                           {32767, 3}, {275, 20}, {218, 30},  {275, 30}, {218, 30},  {163, 50}};
    std::vector<Step> steps;
    for (const auto &t : tune) {
        sound_tone(t[0], t[1] / 10.0f);
        steps.push_back({t[0] == 32767 ? 0.0 : t[0], t[1] / 10.0 * kTick});
    }
    expect_steps(parts, steps);
}

TEST_F(RenderedSpeaker, SilentPauseIsSilentForItsLength) {
    sound_tone(32767, 2.4f);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].frequency, 0);
    expect_steps(parts, {{0, 2.4 * kTick}});
}

// A square wave carries its odd harmonics at 1/k of the fundamental...
TEST(ToneRender, IsASquareWave) {
    std::vector<float> s = render_tone(436, 0.5, kRate);
    double fundamental = amplitude_at(s, 436);
    EXPECT_NEAR(amplitude_at(s, 3 * 436) / fundamental, 1.0 / 3, 0.02);
    EXPECT_NEAR(amplitude_at(s, 5 * 436) / fundamental, 1.0 / 5, 0.02);
    EXPECT_LT(amplitude_at(s, 2 * 436) / fundamental, 0.01);
}

// ...but none above half the sample rate, which would fold back as a false tone: of
// 12767 Hz only the fundamental can be played at 44.1 kHz; a plain square wave would
// put its third harmonic at 44100 - 3 * 12767 = 5799 Hz with a third of its strength.
TEST(ToneRender, HighToneDoesNotAlias) {
    std::vector<float> s = render_tone(12767, 0.3, kRate);
    double fundamental = amplitude_at(s, 12767);
    EXPECT_GT(fundamental, 0.5 * kTonePeak);
    for (double alias : {44100.0 - 3 * 12767, 5 * 12767 - 44100.0, 2 * 44100.0 - 7 * 12767})
        EXPECT_LT(amplitude_at(s, alias) / fundamental, 0.01) << alias << " Hz";
    EXPECT_NEAR(measured_frequency(s), 12767, 127.67);
}

TEST(ToneRender, LengthsAndEdges) {
    EXPECT_EQ(render_tone(440, 1, 8000).size(), 8000u);
    EXPECT_EQ(render_tone(440, 0, kRate).size(), 0u);
    EXPECT_EQ(render_tone(440, -1, kRate).size(), 0u);
    EXPECT_EQ(render_tone(440, std::nan(""), kRate).size(), 0u);
    // Too high for the sample rate: silence rather than noise.
    std::vector<float> s = render_tone(30000, 0.1, kRate);
    EXPECT_EQ(s.size(), 4410u);
    EXPECT_EQ(peak(s, 0, s.size()), 0.0f);
    // The lowest tone the game may ask for still holds the limit.
    s = render_tone(37, 1, kRate);
    EXPECT_LE(peak(s, 0, s.size()), kTonePeak);
    EXPECT_NEAR(measured_frequency(s), 37, 0.37);
}

// A tone rendered in pieces (the head first, as the device plays it) is the same tone.
TEST(ToneRender, PartsMakeTheWholeTone) {
    std::vector<float> whole = render_tone(41.2, 0.6, kRate);
    std::vector<float> joined = render_tone_part(41.2, 0.6, kRate, 0, 882);
    std::vector<float> rest = render_tone_part(41.2, 0.6, kRate, 882, whole.size());
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(joined, whole);
    EXPECT_EQ(tone_samples(0.6, kRate), whole.size());
    EXPECT_TRUE(render_tone_part(41.2, 0.6, kRate, whole.size(), 10).empty());
}

// A note cut short goes on from where it was cut and fades out to exactly 0 in the
// same short time as every note's end: no step in the wave, no click.
TEST(ToneRender, CutNoteEndsWithTheFade) {
    struct Cut {
        const char *name;
        double frequency;
        std::size_t at;
        std::size_t length; // of the ending
    };
    const std::size_t fade = static_cast<std::size_t>(std::lround(kToneFadeSeconds * kRate));
    const Cut cuts[] = {
        {"a low note in its middle", 41.2, 9000, fade},
        {"a high note early on", 1000, 300, fade},
        {"the beep just before its own fade", kBeepFrequency, 11025 - fade - 10, fade},
        {"closer to the end than a fade", 440, 4410 - 20, 20},
    };
    for (const Cut &c : cuts) {
        SCOPED_TRACE(c.name);
        const double seconds = c.frequency == 440 ? 0.1 : 0.25;
        const std::vector<float> whole = render_tone(c.frequency, seconds, kRate);
        const std::vector<float> ending = render_tone_ending(c.frequency, seconds, kRate, c.at);
        ASSERT_EQ(ending.size(), c.length);
        if (c.length == fade) {
            EXPECT_EQ(ending.back(), 0.0f);
        }
        for (std::size_t j = 0; j < ending.size(); ++j) {
            EXPECT_LE(std::fabs(ending[j]), std::fabs(whole[c.at + j]) + 1e-7f) << "sample " << j;
            EXPECT_GE(ending[j] * whole[c.at + j], 0.0f) << "sample " << j;
        }
        // The first sample is nearly the tone's own: the wave goes on without a step.
        EXPECT_NEAR(ending.front(), whole[c.at], kTonePeak * 0.01);
    }
}

// The notes one after another, each with its own fades.
std::vector<float> render_notes(const std::vector<Note> &notes, int sample_rate) {
    std::vector<float> samples;
    for (const Note &note : notes) {
        std::vector<float> part = render_tone(note.frequency, note.seconds, sample_rate);
        samples.insert(samples.end(), part.begin(), part.end());
    }
    return samples;
}

TEST(ToneRender, NotesFollowEachOther) {
    std::vector<Note> notes{{0, 0.1}, {440, 0.2}, {220, 0.3}};
    std::vector<float> all = render_notes(notes, kRate);
    ASSERT_EQ(all.size(), 4410u + 8820u + 13230u);
    EXPECT_EQ(peak(all, 0, 4410), 0.0f);
    std::vector<float> second(all.begin() + 4410, all.begin() + 4410 + 8820);
    EXPECT_EQ(second, render_tone(440, 0.2, kRate));
}

} // namespace
} // namespace cap
