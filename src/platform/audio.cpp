// Not built yet: a silent speaker that keeps the length of every tone.
#include "platform/audio.h"

#include <chrono>
#include <thread>

namespace cap {

bool open_audio() { return false; }
void close_audio() {}
bool audio_available() { return false; }
void play_tone(double, double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
bool play_beep() { return false; }

} // namespace cap
