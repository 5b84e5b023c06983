// SPDX-License-Identifier: MIT
// The speaker through SDL's audio (no window), SDL being loaded only when the
// machine may have a sound device. The device is opened on a thread of its own
// so that a slow or missing sound server never holds up the title screen; until
// it is open, and without one, tones are silent but keep their length, because
// the game's flashing warning takes its rhythm from them.
#include "platform/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/audio/sdl_loader.h"
#include "platform/audio/tone_render.h"

namespace cap {

namespace {

using Clock = std::chrono::steady_clock;

void sleep_until(Clock::time_point end) {
    if (Clock::now() < end) std::this_thread::sleep_until(end);
}

Clock::time_point after(Clock::time_point start, double seconds) {
    return start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

constexpr int kWantedRate = 44100;
constexpr double kOpenWaitSeconds = 0.15; // what start-up may spend waiting for the device
constexpr double kCloseWaitSeconds = 0.5; // what leaving may spend waiting for an open to end
constexpr double kStallSeconds = 1.0;     // a device that stops taking samples is given up
constexpr double kHeadSeconds = 0.02;     // rendered and queued ahead of the rest of a tone

enum class Phase { Closed, Opening, Open };

// Lives for the whole run (never destroyed), so an open still under way when the
// program ends never touches a destroyed mutex.
struct AudioState {
    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Closed;
    bool close_requested = false;
    bool lost = false;
    const sdl::Audio *sdl = nullptr; // set while open
    sdl::AudioDeviceID device = 0;
    int rate = 0;
    int buffer = 0; // samples the device takes at a time
    int saved_stderr = -1;
};

AudioState &state() {
    static AudioState *s = new AudioState;
    return *s;
}

// The audio libraries (ALSA, the sound servers) write warnings to standard error
// when there is no device, and ALSA reports every underrun there while playing:
// in the terminal that text would land in the middle of the game's screen. So
// standard error goes to /dev/null from the open until the device is closed.
int silence_stderr() {
    std::fflush(stderr);
    int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    return saved;
}

void restore_stderr(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

void quiet_log(void *, int, int, const char *) {}

bool is_real_driver(const char *name) {
    return name && std::strcmp(name, "dummy") != 0 && std::strcmp(name, "disk") != 0;
}

void shut_device(const sdl::Audio &sdl, sdl::AudioDeviceID device) {
    if (device) {
        // Let the last note (each returns a little before its end) finish.
        const auto give_up = after(Clock::now(), kCloseWaitSeconds);
        while (sdl.GetQueuedAudioSize(device) > 0 &&
               sdl.GetAudioDeviceStatus(device) == sdl::kAudioPlaying && Clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (sdl.GetQueuedAudioSize(device) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        sdl.ClearQueuedAudio(device);
        sdl.CloseAudioDevice(device);
    }
    sdl.QuitSubSystem(sdl::kInitAudio);
    sdl.Quit();
}

void open_device() {
    AudioState &s = state();
    int saved = silence_stderr();
    // Without the library (not installed) the game is silent, still in time.
    const sdl::Audio *sdl = load_sdl_audio();
    sdl::AudioDeviceID device = 0;
    int rate = 0, buffer = 0;
    if (sdl) {
        sdl->LogSetOutputFunction(quiet_log, nullptr);
        // The terminal keeps Ctrl-C and friends; SDL is only here for sound.
        sdl->SetHint(sdl::kHintNoSignalHandlers, "1");
    }
    if (sdl && sdl->InitSubSystem(sdl::kInitAudio) == 0) {
        // A driver that plays into nothing (or into a file) is no speaker.
        if (is_real_driver(sdl->GetCurrentAudioDriver())) {
            sdl::AudioSpec wanted{};
            wanted.freq = kWantedRate;
            wanted.format = sdl::kAudioF32Sys;
            wanted.channels = 1;
            wanted.samples = 512;
            sdl::AudioSpec obtained{};
            device =
                sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, sdl::kAllowFrequencyChange);
            if (device && obtained.freq > 0) {
                rate = obtained.freq;
                buffer = obtained.samples;
                sdl->PauseAudioDevice(device, 0);
            } else if (device) {
                sdl->CloseAudioDevice(device);
                device = 0;
            }
        }
        if (!device) shut_device(*sdl, 0);
    }

    std::lock_guard lock(s.mutex);
    if (device && s.close_requested) {
        shut_device(*sdl, device);
        device = 0;
    }
    if (device) {
        s.sdl = sdl;
        s.device = device;
        s.rate = rate;
        s.buffer = buffer;
        s.lost = false;
        s.saved_stderr = saved;
        s.phase = Phase::Open;
    } else {
        restore_stderr(saved);
        s.phase = Phase::Closed;
    }
    s.close_requested = false;
    s.changed.notify_all();
}

template <class Lock> void wait_while_opening(Lock &lock, double seconds) {
    AudioState &s = state();
    s.changed.wait_for(lock, std::chrono::duration<double>(seconds),
                       [&] { return s.phase != Phase::Opening; });
}

// Waits until the device has nearly played what was queued, giving up on a device
// that has stopped (returns false then). It returns while two of the device's buffers
// are still left, so that the next tone is queued before this one runs dry: notes
// follow each other without a gap, a few hundredths of a second ahead of the ear.
bool drain(const sdl::Audio &sdl, sdl::AudioDeviceID device, int rate, int buffer,
           Clock::time_point deadline) {
    const double bytes_per_second = static_cast<double>(rate) * sizeof(float);
    const auto early = static_cast<std::uint32_t>(2 * std::max(buffer, rate / 200) * sizeof(float));
    for (;;) {
        std::uint32_t queued = sdl.GetQueuedAudioSize(device);
        if (queued <= early) return true;
        if (sdl.GetAudioDeviceStatus(device) != sdl::kAudioPlaying || Clock::now() > deadline) {
            sdl.ClearQueuedAudio(device);
            return false;
        }
        double left = (queued - early) / bytes_per_second;
        std::this_thread::sleep_for(std::chrono::duration<double>(std::clamp(left, 0.001, 0.05)));
    }
}

} // namespace

bool open_audio() {
    AudioState &s = state();
    std::unique_lock lock(s.mutex);
    if (s.phase == Phase::Closed) {
        // No device to be had: nothing is loaded, and the game is silent from the start.
        if (!sound_device_may_exist()) return false;
        s.phase = Phase::Opening;
        std::thread(open_device).detach();
    }
    s.close_requested = false;
    wait_while_opening(lock, kOpenWaitSeconds);
    return s.phase == Phase::Open;
}

void close_audio() {
    AudioState &s = state();
    std::unique_lock lock(s.mutex);
    if (s.phase == Phase::Opening) {
        s.close_requested = true;
        wait_while_opening(lock, kCloseWaitSeconds);
        // Still opening: the opening thread closes the device itself when it is done.
        if (s.phase == Phase::Opening) return;
    }
    if (s.phase == Phase::Open) {
        shut_device(*s.sdl, s.device);
        restore_stderr(s.saved_stderr);
        s.saved_stderr = -1;
        s.sdl = nullptr;
        s.device = 0;
        s.phase = Phase::Closed;
    }
}

bool audio_available() {
    AudioState &s = state();
    std::lock_guard lock(s.mutex);
    return s.phase == Phase::Open && !s.lost;
}

void play_tone(double frequency, double seconds) {
    if (!(seconds > 0)) return;
    const auto start = Clock::now();
    const auto end = after(start, seconds);
    AudioState &s = state();
    const sdl::Audio *sdl = nullptr;
    sdl::AudioDeviceID device = 0;
    int rate = 0, buffer = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.phase == Phase::Open && !s.lost) {
            sdl = s.sdl;
            device = s.device;
            rate = s.rate;
            buffer = s.buffer;
        }
    }
    if (device) {
        // The opening few milliseconds go to the device at once, so that it does not run
        // dry while the rest (slow for a low note, rich in harmonics) is rendered.
        const std::size_t total = tone_samples(seconds, rate);
        const std::size_t head = std::min(total, static_cast<std::size_t>(kHeadSeconds * rate));
        auto queue = [&](std::size_t first, std::size_t count) {
            std::vector<float> part = render_tone_part(frequency, seconds, rate, first, count);
            return part.empty() ||
                   sdl->QueueAudio(device, part.data(),
                                   static_cast<std::uint32_t>(part.size() * sizeof(float))) == 0;
        };
        if (queue(0, head) && queue(head, total - head) &&
            drain(*sdl, device, rate, buffer, after(end, kStallSeconds)))
            return;
        // The device is gone (unplugged, say): silence from now on, still in time.
        std::lock_guard lock(s.mutex);
        s.lost = true;
    }
    sleep_until(end);
}

bool play_beep() {
    if (!audio_available()) return false;
    play_tone(800, 0.25);
    return true;
}

} // namespace cap
