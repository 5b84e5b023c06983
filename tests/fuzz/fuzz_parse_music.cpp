// SPDX-License-Identifier: MIT
// Music strings: whatever the text, the notes are audible tones or rests of a
// sensible length, and no more of them than there are characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/sound.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string music(reinterpret_cast<const char *>(data), size);
    const auto notes = cap::parse_music(music);
    FUZZ_CHECK(notes.size() <= music.size(), music);
    for (const auto &n : notes) {
        FUZZ_CHECK(std::isfinite(n.frequency) && std::isfinite(n.seconds), music);
        FUZZ_CHECK(n.frequency == 0 || (n.frequency >= 20 && n.frequency <= 20000),
                   music + " frequency " + std::to_string(n.frequency));
        // The longest note: a whole note at the slowest tempo, with its dots.
        FUZZ_CHECK(n.seconds > 0 && n.seconds <= 15,
                   music + " seconds " + std::to_string(n.seconds));
    }
    return 0;
}
