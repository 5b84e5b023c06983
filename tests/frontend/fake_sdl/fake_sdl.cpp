// SPDX-License-Identifier: MIT
// A stand-in for SDL's library with the audio functions the speaker loads: a
// device that plays in real time into nothing, and that a test can make refuse to
// open, hang while opening, or stop taking samples (fake_sdl.h).
#include "fake_sdl.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Device {
    double bytes_per_second = 0;
    double queued = 0; // bytes given, not yet played
    bool paused = true;
    Clock::time_point since = Clock::now(); // when `queued` was last brought up to date
};

std::mutex mutex;
FakeSdl control;
std::map<std::uint32_t, Device> devices;
std::uint32_t next_id = 1;

// Plays what the time since the last look allows.
void catch_up(Device &d) {
    const auto now = Clock::now();
    if (!d.paused && !control.stalled) {
        const double played =
            std::chrono::duration<double>(now - d.since).count() * d.bytes_per_second;
        d.queued = d.queued > played ? d.queued - played : 0;
    }
    d.since = now;
}

struct Spec {
    int freq;
    std::uint16_t format;
    std::uint8_t channels;
    std::uint8_t silence;
    std::uint16_t samples;
    std::uint16_t padding;
    std::uint32_t size;
    void *callback;
    void *userdata;
};

} // namespace

extern "C" {

void fake_sdl_read(FakeSdl *out) {
    std::lock_guard lock(mutex);
    *out = control;
}

void fake_sdl_set(int refuse_opens, int open_hang_ms, bool stalled) {
    std::lock_guard lock(mutex);
    for (auto &[id, d] : devices) catch_up(d);
    control.refuse_opens = refuse_opens;
    control.open_hang_ms = open_hang_ms;
    control.stalled = stalled;
}

int SDL_InitSubSystem(std::uint32_t) {
    // What ALSA and the sound servers do: the speaker must keep it off the screen.
    std::fputs("fake SDL: starting the audio\n", stderr);
    std::lock_guard lock(mutex);
    ++control.audio_starts;
    ++control.audio_running;
    return 0;
}
void SDL_QuitSubSystem(std::uint32_t) {
    std::lock_guard lock(mutex);
    ++control.audio_quits;
    --control.audio_running;
}
void SDL_Quit() {}
const char *SDL_GetCurrentAudioDriver() {
    return "fake";
}
void SDL_LogSetOutputFunction(void *, void *) {}
int SDL_SetHint(const char *, const char *) {
    return 1;
}

std::uint32_t SDL_OpenAudioDevice(const char *, int, const Spec *wanted, Spec *obtained, int) {
    int hang_ms;
    {
        std::lock_guard lock(mutex);
        ++control.opens;
        hang_ms = control.open_hang_ms;
    }
    if (hang_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(hang_ms));
    std::fputs("fake SDL: opening a device\n", stderr);
    std::lock_guard lock(mutex);
    if (control.refuse_opens > 0) {
        --control.refuse_opens;
        return 0;
    }
    *obtained = *wanted;
    obtained->size = wanted->samples * 4u * wanted->channels;
    Device d;
    d.bytes_per_second = wanted->freq * 4.0 * wanted->channels;
    const std::uint32_t id = next_id++;
    devices[id] = d;
    ++control.open_devices;
    return id;
}

void SDL_CloseAudioDevice(std::uint32_t id) {
    std::lock_guard lock(mutex);
    if (devices.erase(id)) --control.open_devices;
    ++control.closes;
}

void SDL_PauseAudioDevice(std::uint32_t id, int pause_on) {
    std::lock_guard lock(mutex);
    auto d = devices.find(id);
    if (d == devices.end()) return;
    catch_up(d->second);
    d->second.paused = pause_on != 0;
}

int SDL_QueueAudio(std::uint32_t id, const void *, std::uint32_t len) {
    std::lock_guard lock(mutex);
    auto d = devices.find(id);
    if (d == devices.end()) return -1;
    catch_up(d->second);
    d->second.queued += len;
    control.queued_bytes += len;
    return 0;
}

std::uint32_t SDL_GetQueuedAudioSize(std::uint32_t id) {
    std::lock_guard lock(mutex);
    auto d = devices.find(id);
    if (d == devices.end()) return 0;
    catch_up(d->second);
    return static_cast<std::uint32_t>(d->second.queued);
}

void SDL_ClearQueuedAudio(std::uint32_t id) {
    std::lock_guard lock(mutex);
    auto d = devices.find(id);
    if (d != devices.end()) d->second.queued = 0;
}

void SDL_LockAudioDevice(std::uint32_t) {}
void SDL_UnlockAudioDevice(std::uint32_t) {}

int SDL_GetAudioDeviceStatus(std::uint32_t id) {
    std::lock_guard lock(mutex);
    auto d = devices.find(id);
    if (d == devices.end()) return 0;
    return d->second.paused ? 2 : 1;
}

} // extern "C"
