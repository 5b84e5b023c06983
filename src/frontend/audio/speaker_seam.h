// SPDX-License-Identifier: MIT
// Where the speaker (audio.h) meets the machine's sound: the calls it makes to find a
// device, to load SDL and to reach the sound server. The game plays through the real
// ones; a test installs its own (a stand-in for SDL, no server, a shorter silence)
// and so drives the very speaker the game ships.
#pragma once
#include <vector>

#include "frontend/audio/sdl_loader.h"

namespace cap {

struct SpeakerSeam {
    // Whether a device may exist at all (sound_device_may_exist); false: nothing is loaded.
    bool (*device_may_exist)();
    // SDL's audio functions (load_sdl_audio); nullptr: silent but timed.
    const sdl::Audio *(*load_sdl)();
    // A beep after silence through the sound server (server_beeper.h), and its end.
    bool (*beep_through_server)(const std::vector<float> &samples, int rate, double &sounded_in);
    void (*close_server_beeper)();
    // The silence after which the device is closed, in seconds.
    double idle_close_seconds;
};

// The real calls, as the game has them.
SpeakerSeam real_speaker_seam();
// Installs the calls the speaker makes from now on; before start_audio, never while a
// tone plays.
void install_speaker_seam(const SpeakerSeam &seam);
// The calls installed.
const SpeakerSeam &speaker_seam();

// What the speaker's tests read of the state it keeps (audio.cpp holds it): opens the
// device now, waiting a little for it; false without one (or muted).
bool open_audio();
// Whether the device is open at this moment.
bool audio_available();

} // namespace cap
