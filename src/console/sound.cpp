// SPDX-License-Identifier: MIT
#include "console/sound.h"

#include <cctype>
#include <cmath>

#include "console/recording.h"
#include "platform/services.h"

namespace cap {

namespace {

// A tune is a wait like any other: a stop request ends it before and after
// every note (and the front-end's tone ends early on one), so the game goes
// no further than the sound it was making.
void check_stop() {
    if (platform.check_stop) platform.check_stop();
}

} // namespace

void sound_tone(int frequency, float ticks) {
    check_stop();
    if (!(ticks > 0)) return;
    if (platform.present) platform.present();
    double seconds = static_cast<double>(ticks) / kTicksPerSecond * replay_sound_pace();
    if (platform.tone && seconds > 0) platform.tone(frequency >= 32767 ? 0.0 : frequency, seconds);
    check_stop();
}

void play_music(const std::string &music) {
    if (platform.present) platform.present();
    for (const Note &note : parse_music(music)) {
        check_stop();
        const double seconds = note.seconds * replay_sound_pace();
        if (platform.tone && seconds > 0) platform.tone(note.frequency, seconds);
    }
    check_stop();
}

void beep() {
    if (platform.bell) platform.bell();
}

namespace {

// Reads a decimal number at s[i]; -1 when there is none.
int read_number(const std::string &s, std::size_t &i) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        if (v < 100000) v = v * 10 + (s[i] - '0');
        ++i;
    }
    return static_cast<int>(v);
}

double note_seconds(int tempo, int length, int dots) {
    double seconds = 240.0 / (tempo * static_cast<double>(length));
    double extra = seconds;
    for (int d = 0; d < dots; ++d) {
        extra /= 2;
        seconds += extra;
    }
    return seconds;
}

} // namespace

// Octaves 0 to 6, octave 3 starting at middle C, A of octave 3 at 440 Hz.
std::vector<Note> parse_music(const std::string &music) {
    static const int semitone_of[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    std::vector<Note> notes;
    int tempo = 120, octave = 4, length = 4;
    std::size_t i = 0;
    while (i < music.size()) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i++])));
        if (c == 'M') {
            if (i < music.size()) ++i; // MF, MB, MN, ML, MS: how notes are played, not their length
        } else if (c == 'T') {
            int n = read_number(music, i);
            if (n >= 32 && n <= 255) tempo = n;
        } else if (c == 'O') {
            int n = read_number(music, i);
            if (n >= 0 && n <= 6) octave = n;
        } else if (c == 'L') {
            int n = read_number(music, i);
            if (n >= 1 && n <= 64) length = n;
        } else if (c == 'P') {
            int n = read_number(music, i);
            if (n < 1 || n > 64) n = length;
            int dots = 0;
            while (i < music.size() && music[i] == '.') ++dots, ++i;
            notes.push_back({0.0, note_seconds(tempo, n, dots)});
        } else if (c >= 'A' && c <= 'G') {
            int semitone = semitone_of[c - 'A'];
            if (i < music.size() && (music[i] == '#' || music[i] == '+'))
                ++semitone, ++i;
            else if (i < music.size() && music[i] == '-')
                --semitone, ++i;
            int n = read_number(music, i);
            if (n < 1 || n > 64) n = length;
            int dots = 0;
            while (i < music.size() && music[i] == '.') ++dots, ++i;
            double frequency = 440.0 * std::pow(2.0, (octave - 3) + (semitone - 9) / 12.0);
            notes.push_back({frequency, note_seconds(tempo, n, dots)});
        }
        // Blanks and anything else are passed over.
    }
    return notes;
}

} // namespace cap
