// SPDX-License-Identifier: MIT
// The speaker through SDL's audio (no window), SDL being loaded only when a tone
// is due on a machine that may have a sound device.
//
// A thread of the speaker's own starts SDL and opens and closes the device, so
// that a slow or missing sound server never holds up the game: a tone waits a
// little for the device and is otherwise silent but keeps its length, because
// the game's flashing warning takes its rhythm from the tones. The device is
// opened only when a tone is due and closed again after a moment of silence, and
// SDL's audio is shut down with it: an open device plays silence all the time,
// which costs a share of a core in SDL and in the sound server and keeps the sound
// hardware from powering down, and SDL's audio, even without a device, keeps
// threads of its own that wake up several times a second.
#include "frontend/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/screen.h"
#include "frontend/audio/sdl_loader.h"
#include "frontend/audio/speaker_seam.h"
#include "frontend/audio/tone_render.h"
#include "frontend/common/quiet_stderr.h"

namespace cap {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(Clock::time_point start, double seconds) {
    return start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

constexpr int kWantedRate = 44100;
// Samples SDL hands to the driver at a time; the sound server holds about as much
// again. This is how late SDL's thread may wake on a busy machine before the server
// runs dry and a note gets a hole of silence: 512 to 2048 samples (12 to 46 ms) are
// too few with every core busy, 4096 (93 ms) are enough. A key's beep is not held
// up by them: it comes after a silence, and gets a new stream (below).
constexpr int kBufferSamples = 4096;
// A tone returns while a buffer and this much more of it is still queued, so that
// the next one is queued before SDL takes the next buffer even when the game's
// thread wakes late.
constexpr double kLeadSeconds = 0.05;
constexpr double kOpenWaitSeconds = 0.25;  // what a tone waits for the device to open
constexpr double kCloseWaitSeconds = 0.05; // what leaving waits for the speaker's thread
constexpr double kStallSeconds = 0.25;     // a device late by this much with a tone has failed
constexpr int kFailuresToRest = 3;         // in a row: the speaker rests before trying again
constexpr double kRestSeconds = 2.0;       // tones meanwhile are silent, without waiting
// From a sample leaving SDL's queue to its sounding: SDL's own buffer, then what the
// sound server holds before its output (PulseAudio and PipeWire alike, measured on
// their null sinks).
constexpr double kServerSeconds = 0.06;
constexpr double kFreshStreamAfter = 0.1; // silence after which a tone gets a new stream
constexpr double kFadeWaitSeconds = 0.25; // the most leaving waits for a cut note's fade
constexpr double kPollSeconds = 0.01;     // how often waits look at the interruption

enum class Phase { Closed, Opening, Open };

// A tone whose samples the device may still hold: how many of them were queued, from
// its first on. A short tone can be queued whole behind the end of the one before.
struct QueuedTone {
    double frequency = 0;
    double seconds = 0;
    std::size_t samples = 0;
};

// Lives for the whole run (never destroyed): the speaker's thread may still be
// inside SDL when the program ends.
struct AudioState {
    std::mutex mutex;
    std::condition_variable changed;
    bool thread_running = false;
    bool ending = false;    // close_audio was called: the thread closes the device and ends
    bool sdl_ready = false; // SDL's audio started with a real driver
    bool no_sdl = false;    // no device may exist, or SDL is not installed: silent for good
    Clock::time_point resting_until{}; // after failures, tones are silent until then
    bool quit_due = false;             // the device closed after its silence: SDL's audio goes too
    int closers = 0;                   // devices being closed on threads of their own
    Phase phase = Phase::Closed;
    bool want_open = false;
    bool in_use = false; // a tone is being played on the device
    bool failed = false; // the open device stopped taking samples
    int failures = 0;    // failed opens and tones in a row
    unsigned opens_done = 0;
    Clock::time_point idle_until{};
    Clock::time_point silent_from{};  // when the open device will have played all it was given
    Clock::time_point heard_by{};     // when what was queued will have sounded
    unsigned long screen_at_tone = 0; // the screen model's version when the last tone was queued
    double idle_close_seconds = 0;    // the seam's
    const sdl::Audio *sdl = nullptr;
    sdl::AudioDeviceID device = 0;
    bool started = false; // the device has been unpaused
    // The tone waiting for a new device: the thread queues its opening samples itself
    // (up to `first_samples`) before SDL's thread can play a buffer of silence first.
    bool tone_waiting = false;
    double tone_frequency = 0;
    double tone_seconds = 0;
    std::size_t first_samples = 0;
    // The tones the open device may still hold, oldest first (none once a cut tone's
    // fade is all that is queued), for the fade when the game stops.
    std::vector<QueuedTone> queued_tones;
    int rate = 0;
    int buffer = 0;
    int saved_stderr = -1;
    bool muted = false; // the player turned the sound off: no device, no stream, tones timed
};

AudioState &state() {
    static AudioState *s = new AudioState;
    return *s;
}

std::atomic<bool (*)()> interruption{nullptr};

bool interrupted() {
    bool (*check)() = interruption.load();
    return check != nullptr && check();
}

// Sleeps until the time, looking at the interruption every few milliseconds.
void sleep_until(Clock::time_point end) {
    while (!interrupted()) {
        const auto now = Clock::now();
        if (now >= end) return;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(end - now, std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(kPollSeconds))));
    }
}

// The audio libraries (ALSA, the sound servers) write warnings to standard error
// when there is no device, and ALSA reports every underrun there while playing:
// in the terminal that text would land in the middle of the game's screen. So
// standard error goes to /dev/null from the moment SDL is loaded until the speaker
// is closed. Called with the state's mutex held.
void silence_stderr(AudioState &s) {
    if (s.saved_stderr < 0) s.saved_stderr = cap::silence_stderr();
}

void restore_stderr(AudioState &s) {
    cap::restore_stderr(s.saved_stderr);
    s.saved_stderr = -1;
}

void quiet_log(void *, int, int, const char *) {}

bool is_real_driver(const char *name) {
    return name && std::strcmp(name, "dummy") != 0 && std::strcmp(name, "disk") != 0;
}

enum class Started { Ready, NoLibrary, NoDriver };

// Loads SDL (once) and starts its audio.
Started start_sdl(const sdl::Audio *&sdl) {
    // Without the library (not installed) the game is silent, still in time.
    sdl = speaker_seam().load_sdl();
    if (!sdl) return Started::NoLibrary;
    sdl->LogSetOutputFunction(quiet_log, nullptr);
    // The terminal keeps Ctrl-C and friends; SDL is only here for sound.
    sdl->SetHint(sdl::kHintNoSignalHandlers, "1");
    if (sdl->InitSubSystem(sdl::kInitAudio) != 0) return Started::NoDriver;
    // A driver that plays into nothing (or into a file) is no speaker.
    if (!is_real_driver(sdl->GetCurrentAudioDriver())) {
        sdl->QuitSubSystem(sdl::kInitAudio);
        return Started::NoDriver;
    }
    return Started::Ready;
}

struct Opened {
    sdl::AudioDeviceID device = 0;
    std::size_t first_samples = 0; // of a tone, queued and playing
    int rate = 0;
    int buffer = 0;
};

// Opens the device. With a tone to start on, its first samples (`first`, rendered
// for kWantedRate) are queued the moment the device exists, SDL's thread held off
// meanwhile, and the device is unpaused: otherwise SDL's thread plays a buffer of
// silence first, and the tone waits behind it at the server. Without one the
// device stays paused: the first tone queued starts it.
Opened open_device(const sdl::Audio &sdl, const std::vector<float> &first) {
    sdl::AudioSpec wanted{};
    wanted.freq = kWantedRate;
    wanted.format = sdl::kAudioF32Sys;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    sdl::AudioSpec obtained{};
    Opened o;
    o.device = sdl.OpenAudioDevice(nullptr, 0, &wanted, &obtained, sdl::kAllowFrequencyChange);
    if (!o.device) return o;
    sdl.LockAudioDevice(o.device);
    if (obtained.freq == kWantedRate && !first.empty() &&
        sdl.QueueAudio(o.device, first.data(),
                       static_cast<std::uint32_t>(first.size() * sizeof(float))) == 0) {
        sdl.PauseAudioDevice(o.device, 0);
        o.first_samples = first.size();
    }
    sdl.UnlockAudioDevice(o.device);
    if (obtained.freq > 0) {
        o.rate = obtained.freq;
        o.buffer = obtained.samples;
    } else {
        sdl.CloseAudioDevice(o.device);
        o.device = 0;
    }
    return o;
}

// Starts a detached thread with every signal blocked in it: the signals are the
// game's, taken by its own thread (a thread of SDL's started from it inherits this).
bool start_detached(void (*run)(const sdl::Audio *, sdl::AudioDeviceID), const sdl::Audio *sdl,
                    sdl::AudioDeviceID device) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    bool started = true;
    try {
        std::thread(run, sdl, device).detach();
    } catch (const std::system_error &) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

void close_device(const sdl::Audio *sdl, sdl::AudioDeviceID device) {
    sdl->CloseAudioDevice(device);
    AudioState &s = state();
    std::lock_guard lock(s.mutex);
    --s.closers;
    s.changed.notify_all();
}

// Closing can take SDL a second or two (its thread waits for the sound server to
// ask for more), so it is done on a thread of its own: the speaker is free at once
// to open the device again, and the program to end. Called with the mutex held.
void shut_device(AudioState &s) {
    s.sdl->ClearQueuedAudio(s.device);
    ++s.closers;
    if (!start_detached(close_device, s.sdl, s.device)) {
        s.sdl->CloseAudioDevice(s.device);
        --s.closers;
    }
    s.device = 0;
    s.phase = Phase::Closed;
    s.queued_tones.clear();
}

// A device that cannot be opened or stops playing again and again (a sound server
// that went away, say) is left alone for a while, then tried again at the next tone:
// the sound comes back with the server.
void note_failure(AudioState &s) {
    if (++s.failures >= kFailuresToRest) s.resting_until = after(Clock::now(), kRestSeconds);
}

bool resting(const AudioState &s) {
    return s.no_sdl || Clock::now() < s.resting_until;
}

// The speaker's thread: starts SDL's audio when a tone wants the device, opens it,
// closes it after the silence that follows (or when it failed, or at the end) and
// then shuts SDL's audio down.
// Kept whole: one loop over the speaker's state under its lock, each turn a step
// of it; in pieces, the lock would be handed between them.
void speaker_thread() {
    AudioState &s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        const bool idle = s.phase == Phase::Open && !s.in_use;
        if (idle && (s.ending || s.failed || s.muted || Clock::now() >= s.idle_until)) {
            s.quit_due = !s.failed || s.ending;
            shut_device(s);
            s.failed = false;
            s.changed.notify_all();
            continue;
        }
        if (s.phase == Phase::Closed && s.sdl_ready && (s.quit_due || s.ending) && !s.want_open &&
            s.closers == 0) {
            lock.unlock();
            s.sdl->QuitSubSystem(sdl::kInitAudio);
            lock.lock();
            s.sdl_ready = false;
            s.quit_due = false;
            continue;
        }
        if (s.ending && s.phase == Phase::Closed && (!s.sdl_ready || s.closers > 0)) break;
        if (s.phase == Phase::Closed && s.want_open && !s.ending) {
            s.quit_due = false;
            if (!s.sdl_ready) {
                // SDL's audio cannot start again while a device of the last run is closing.
                if (s.closers > 0) {
                    s.changed.wait(lock);
                    continue;
                }
                silence_stderr(s);
                lock.unlock();
                const sdl::Audio *sdl = nullptr;
                const Started started = start_sdl(sdl);
                lock.lock();
                s.sdl = sdl;
                s.sdl_ready = started == Started::Ready;
                if (!s.sdl_ready) {
                    if (started == Started::NoLibrary)
                        s.no_sdl = true;
                    else
                        note_failure(s);
                    ++s.opens_done;
                    s.want_open = false;
                    s.changed.notify_all();
                    continue;
                }
            }
            s.phase = Phase::Opening;
            std::vector<float> first;
            const QueuedTone waiting{s.tone_frequency, s.tone_seconds, 0};
            if (s.tone_waiting) {
                // A buffer and a little more: SDL's thread takes a buffer at a time.
                const std::size_t count = kBufferSamples + kWantedRate / 50;
                first = render_tone_part(s.tone_frequency, s.tone_seconds, kWantedRate, 0, count);
            }
            lock.unlock();
            const Opened o = open_device(*s.sdl, first);
            lock.lock();
            s.want_open = false;
            ++s.opens_done;
            s.started = o.first_samples > 0;
            s.first_samples = s.tone_waiting ? o.first_samples : 0;
            if (o.device) {
                s.device = o.device;
                // (Queued even when the tone gave up waiting for them: they play.)
                s.queued_tones.clear();
                if (o.first_samples > 0)
                    s.queued_tones.push_back({waiting.frequency, waiting.seconds, o.first_samples});
                s.rate = o.rate;
                s.buffer = o.buffer;
                s.phase = Phase::Open;
                s.idle_until = after(Clock::now(), s.idle_close_seconds);
            } else {
                s.phase = Phase::Closed;
                s.quit_due = true;
                note_failure(s);
            }
            s.changed.notify_all();
            continue;
        }
        if (idle)
            s.changed.wait_until(lock, s.idle_until);
        else
            s.changed.wait(lock);
    }
    s.thread_running = false;
    s.changed.notify_all();
}

void run_speaker(const sdl::Audio *, sdl::AudioDeviceID) {
    speaker_thread();
}

bool start_thread(AudioState &s) {
    if (!s.thread_running && start_detached(run_speaker, nullptr, 0)) s.thread_running = true;
    return s.thread_running;
}

// Waits until the device has nearly played what was queued. It returns while the
// lead is still queued, so that the next tone is queued before this one runs dry:
// notes follow each other without a gap. False for a device that has stopped
// taking samples.
bool drain(const sdl::Audio &sdl, sdl::AudioDeviceID device, std::uint32_t lead_bytes,
           double bytes_per_second, Clock::time_point deadline) {
    for (;;) {
        const std::uint32_t queued = sdl.GetQueuedAudioSize(device);
        if (queued <= lead_bytes || interrupted()) return true;
        if (sdl.GetAudioDeviceStatus(device) != sdl::kAudioPlaying || Clock::now() > deadline)
            return false;
        const double left = (queued - lead_bytes) / bytes_per_second;
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::clamp(left, 0.001, kPollSeconds)));
    }
}

// Queues the tone in parts from sample `next` on, the first part small: the device
// starts on it while the rest (slow for a low note, rich in harmonics) is rendered.
// `next` ends behind the last sample queued.
bool queue_tone(const sdl::Audio &sdl, sdl::AudioDeviceID device, double frequency, double seconds,
                int rate, bool start_device, std::size_t &next) {
    const std::size_t total = tone_samples(seconds, rate);
    std::size_t count = std::max<std::size_t>(1, static_cast<std::size_t>(rate) / 50);
    while (next < total) {
        const std::vector<float> part = render_tone_part(frequency, seconds, rate, next, count);
        if (part.empty()) break;
        if (sdl.QueueAudio(device, part.data(),
                           static_cast<std::uint32_t>(part.size() * sizeof(float))) != 0)
            return false;
        if (start_device) sdl.PauseAudioDevice(device, 0);
        start_device = false;
        next += part.size();
        // Each part twice the last (up to a quarter of a second): one is rendered long
        // before the device has played what is queued, however busy the machine.
        count = std::min(2 * count, static_cast<std::size_t>(rate) / 4);
    }
    return true;
}

// Keeps only the tones the queue may still hold (`queued` samples, the newest).
void keep_queued(std::vector<QueuedTone> &tones, std::size_t queued) {
    std::size_t first = tones.size(), newer = 0;
    while (first > 0 && newer < queued) newer += tones[--first].samples;
    tones.erase(tones.begin(), tones.begin() + static_cast<std::ptrdiff_t>(first));
}

// A tone cut short by a stop: what is still queued gives way to the short fade every
// note ends with, from the sample that sounds next, so that it stops without a click.
// That sample may be the end of the tone before (a tone is queued whole before its
// wait): that one fades then, and the tones behind it are dropped. SDL's thread takes
// nothing meanwhile. False when nothing known was left in the queue; after a fade the
// tones are forgotten, as what is queued is the fade alone.
bool fade_out(const sdl::Audio &sdl, sdl::AudioDeviceID device, int rate,
              std::vector<QueuedTone> &tones) {
    sdl.LockAudioDevice(device);
    std::size_t left = sdl.GetQueuedAudioSize(device) / sizeof(float);
    std::vector<float> ending;
    for (auto tone = tones.rbegin(); left > 0 && tone != tones.rend(); ++tone) {
        if (left <= tone->samples) {
            ending = render_tone_ending(tone->frequency, tone->seconds, rate, tone->samples - left);
            break;
        }
        left -= tone->samples;
    }
    const bool faded = !ending.empty();
    if (faded) {
        sdl.ClearQueuedAudio(device);
        sdl.QueueAudio(device, ending.data(),
                       static_cast<std::uint32_t>(ending.size() * sizeof(float)));
        tones.clear();
    }
    sdl.UnlockAudioDevice(device);
    return faded;
}

// Plays the tone on the device, opening it first when needed; false when there was
// no device to play it on (the time is then the caller's to keep).
// Kept whole: the lock is held, given up while the tone is queued and drained, and
// taken again; the state read before and written after belong together.
bool play_on_device(double frequency, double seconds, Clock::time_point start) {
    AudioState &s = state();
    std::unique_lock lock(s.mutex);
    if (s.ending || s.muted || resting(s) || !start_thread(s)) return false;
    // A device that has been playing silence has a buffer of it at the server: a new
    // stream (opened in a few milliseconds) sounds the tone sooner than the old one.
    // (Not before the last tone has surely sounded whole: closing drops what is left.)
    if (s.phase == Phase::Open && s.started && !s.failed &&
        Clock::now() > after(s.heard_by, kFreshStreamAfter))
        shut_device(s);
    const unsigned opens_before = s.opens_done;
    if (s.phase != Phase::Open || s.failed) {
        s.want_open = true;
        s.tone_waiting = true;
        s.tone_frequency = frequency;
        s.tone_seconds = seconds;
    }
    s.changed.notify_all();
    const auto give_up = after(start, kOpenWaitSeconds);
    auto ready = [&] {
        return (s.phase == Phase::Open && !s.failed) || s.no_sdl || s.ending ||
               (s.phase == Phase::Closed && s.opens_done != opens_before && !s.want_open);
    };
    while (!ready() && Clock::now() < give_up && !interrupted())
        s.changed.wait_for(lock, std::chrono::duration<double>(kPollSeconds));
    // Waited for or not, the tone is no longer the next device's to start on.
    s.tone_waiting = false;
    std::size_t queued_to = s.first_samples;
    s.first_samples = 0;
    if (s.phase != Phase::Open || s.failed || s.ending || interrupted()) return false;
    // From here until the tone is queued the device is the tone's: the thread leaves it open.
    s.in_use = true;
    const sdl::Audio &sdl = *s.sdl;
    const sdl::AudioDeviceID device = s.device;
    const bool start_device = !s.started;
    s.started = true;
    const int rate = s.rate;
    const double bytes_per_second = static_cast<double>(rate) * sizeof(float);
    const auto lead = static_cast<std::uint32_t>((s.buffer + kLeadSeconds * rate) * sizeof(float));
    // The tone's first samples, queued with a new device, are already the last tone held.
    std::vector<QueuedTone> tones = std::move(s.queued_tones);
    s.queued_tones.clear();
    if (queued_to == 0 || tones.empty()) tones.push_back({frequency, seconds, 0});
    lock.unlock();

    bool played = queue_tone(sdl, device, frequency, seconds, rate, start_device, queued_to);
    tones.back().samples = queued_to;
    played = played && drain(sdl, device, lead, bytes_per_second,
                             after(Clock::now(), seconds + kStallSeconds));
    if (played && interrupted()) fade_out(sdl, device, rate, tones);
    const std::uint32_t queued_bytes = sdl.GetQueuedAudioSize(device);
    const double queued = queued_bytes / bytes_per_second;

    lock.lock();
    s.in_use = false;
    if (played) {
        s.failures = 0;
        const auto now = Clock::now();
        const double buffer = static_cast<double>(s.buffer) / rate;
        s.silent_from = after(now, queued + buffer);
        s.heard_by = after(now, queued + buffer + kServerSeconds);
        s.idle_until = after(s.silent_from, s.idle_close_seconds);
        s.screen_at_tone = screen.version;
        keep_queued(tones, queued_bytes / sizeof(float));
        s.queued_tones = std::move(tones);
    } else {
        // Unplugged, say, or a server that stopped: the thread closes the device and
        // the next tone opens it again.
        s.failed = true;
        note_failure(s);
    }
    s.changed.notify_all();
    return played;
}

// A beep after silence goes to the stream the sound server keeps paused for it
// (server_beeper.h): a new stream of SDL's would start it 20 to 30 ms late on
// PipeWire. Not while the device plays or has just played: the beep follows
// what is queued there. False when the server's stream is not to be had.
bool beep_after_silence() {
    AudioState &s = state();
    const auto start = Clock::now();
    std::unique_lock lock(s.mutex);
    if (s.ending || s.muted || resting(s) || s.in_use || s.want_open || s.phase == Phase::Opening)
        return false;
    if (s.phase == Phase::Open) {
        if (s.failed || !s.started || Clock::now() <= after(s.heard_by, kFreshStreamAfter))
            return false;
        // It has been playing silence since: it goes, SDL's audio with it.
        s.quit_due = true;
        shut_device(s);
        s.changed.notify_all();
    }
    silence_stderr(s);
    const std::vector<float> beep = render_tone_part(kBeepFrequency, kBeepSeconds, kWantedRate, 0,
                                                     tone_samples(kBeepSeconds, kWantedRate));
    double sounded_in = 0;
    if (!speaker_seam().beep_through_server(beep, kWantedRate, sounded_in)) return false;
    s.heard_by = after(Clock::now(), sounded_in);
    s.screen_at_tone = screen.version;
    lock.unlock();
    // Back when it has nearly played, as from a tone on the device.
    sleep_until(after(start, kBeepSeconds - kLeadSeconds -
                                 static_cast<double>(kBufferSamples) / kWantedRate));
    return true;
}

// Sleeps until the time without looking at the interruption.
void sleep_through(Clock::time_point end) {
    const auto now = Clock::now();
    if (now < end) std::this_thread::sleep_for(end - now);
}

} // namespace

void start_audio() {
    AudioState &s = state();
    std::lock_guard lock(s.mutex);
    s.ending = false;
    // No device to be had: nothing is ever loaded, and the game is silent.
    s.idle_close_seconds = speaker_seam().idle_close_seconds;
    if (!s.thread_running && !s.no_sdl && !speaker_seam().device_may_exist()) s.no_sdl = true;
}

void close_audio() {
    AudioState &s = state();
    std::unique_lock lock(s.mutex);
    // A tone cut short by a stop fades out within a few hundredths of a second, and
    // so does the end of one the game had queued before it stopped: the device is left
    // open until that has sounded.
    if (s.phase == Phase::Open && !s.failed && !s.in_use) {
        s.in_use = true;
        const sdl::Audio &sdl = *s.sdl;
        const sdl::AudioDeviceID device = s.device;
        const int rate = s.rate;
        const double buffer = static_cast<double>(s.buffer) / rate;
        std::vector<QueuedTone> tones = std::move(s.queued_tones);
        s.queued_tones.clear();
        const auto heard_by = s.heard_by;
        lock.unlock();
        auto until = heard_by;
        if (fade_out(sdl, device, rate, tones)) {
            const double queued =
                sdl.GetQueuedAudioSize(device) / (static_cast<double>(rate) * sizeof(float));
            until = after(Clock::now(), queued + buffer + kServerSeconds);
        }
        sleep_through(std::min(until, after(Clock::now(), kFadeWaitSeconds)));
        lock.lock();
        s.in_use = false;
    } else if (s.phase == Phase::Closed) {
        // A beep on the server's stream sounds whole (it is short).
        const auto heard_by = s.heard_by;
        lock.unlock();
        sleep_through(std::min(heard_by, after(Clock::now(), kFadeWaitSeconds)));
        lock.lock();
    }
    lock.unlock();
    speaker_seam().close_server_beeper();
    lock.lock();
    s.ending = true;
    s.want_open = false;
    s.changed.notify_all();
    // A device that takes longer to close (or a server still being reached) is left
    // to the end of the program.
    s.changed.wait_for(lock, std::chrono::duration<double>(kCloseWaitSeconds),
                       [&] { return !s.thread_running; });
    restore_stderr(s);
}

void play_tone(double frequency, double seconds) {
    if (!(seconds > 0)) return;
    const auto start = Clock::now();
    if (!play_on_device(frequency, seconds, start)) sleep_until(after(start, seconds));
}

bool play_beep() {
    return beep_after_silence() || play_on_device(kBeepFrequency, kBeepSeconds, Clock::now());
}

void await_sound() {
    AudioState &s = state();
    Clock::time_point until;
    {
        std::lock_guard lock(s.mutex);
        until = s.heard_by;
    }
    sleep_until(until);
}

void await_sound_before_change() {
    AudioState &s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.screen_at_tone == screen.version) return;
    }
    await_sound();
}

void set_audio_interruption(bool (*check)()) {
    interruption.store(check);
}

void set_sound_muted(bool muted) {
    AudioState &s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.muted == muted) return;
        s.muted = muted;
        // An open device closes as soon as its tone has been queued, SDL's audio with it.
        if (muted) s.quit_due = true;
        s.changed.notify_all();
    }
    // The stream kept at the server for beeps goes too.
    if (muted) speaker_seam().close_server_beeper();
}

bool sound_muted() {
    AudioState &s = state();
    std::lock_guard lock(s.mutex);
    return s.muted;
}

// What speaker_seam.h offers of the speaker's state.

bool open_audio() {
    start_audio();
    AudioState &s = state();
    std::unique_lock lock(s.mutex);
    if (s.ending || s.muted || resting(s) || !start_thread(s)) return false;
    const unsigned opens_before = s.opens_done;
    if (s.phase != Phase::Open) s.want_open = true;
    s.changed.notify_all();
    s.changed.wait_for(lock, std::chrono::duration<double>(kOpenWaitSeconds), [&] {
        return s.phase == Phase::Open || s.no_sdl || s.opens_done != opens_before;
    });
    return s.phase == Phase::Open;
}

bool audio_available() {
    AudioState &s = state();
    std::lock_guard lock(s.mutex);
    return s.phase == Phase::Open && !s.failed && !s.ending;
}

} // namespace cap
