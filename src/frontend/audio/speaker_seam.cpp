// SPDX-License-Identifier: MIT
#include "frontend/audio/speaker_seam.h"

#include "frontend/audio/server_beeper.h"

namespace cap {

namespace {

constexpr double kIdleCloseSeconds = 1.5;

// Starts out as the real calls on first use, so the speaker works with nothing installed.
SpeakerSeam &installed() {
    static SpeakerSeam seam = real_speaker_seam();
    return seam;
}

} // namespace

SpeakerSeam real_speaker_seam() {
    return {[] { return sound_device_may_exist(); }, load_sdl_audio, beep_through_server,
            close_server_beeper, kIdleCloseSeconds};
}

void install_speaker_seam(const SpeakerSeam &seam) {
    // Overwrites the one shared object without a lock, so references already taken from
    // speaker_seam() see the new calls too.
    installed() = seam;
}

const SpeakerSeam &speaker_seam() {
    return installed();
}

} // namespace cap
