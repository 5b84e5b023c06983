// SPDX-License-Identifier: MIT
// Speaker: single tones, music strings and the warning beep.
#pragma once
#include <string>
#include <vector>

namespace cap {

constexpr double kTicksPerSecond = 18.2;

// frequency 37-32767 Hz (32767 is a silent pause), duration in clock ticks.
// Plays through platform.tone and waits for it; a stop request ends the program.
void sound_tone(int frequency, float ticks);
// Plays a music string (parse_music) note by note, as sound_tone does.
void play_music(const std::string &music);
// The short warning beep (platform.bell).
void beep();

// One note of a parsed music string; frequency 0 is a rest.
struct Note {
    double frequency;
    double seconds;
};
std::vector<Note> parse_music(const std::string &music);

} // namespace cap
