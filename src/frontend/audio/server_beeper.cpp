// SPDX-License-Identifier: MIT
#include "frontend/audio/server_beeper.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <thread>

#ifdef CAPITOLIUM_PULSE_HEADERS
#include <pulse/pulseaudio.h>
#endif

namespace cap {

namespace {

// The few libpulse types and calls the beeper uses, as libpulse 0 declares them
// (its interface does not change within that version); where its headers are
// installed, the build checks them.
namespace pa {
struct Mainloop;
struct MainloopApi;
struct Context;
struct Stream;
struct Operation;
struct SampleSpec {
    int format;
    std::uint32_t rate;
    std::uint8_t channels;
};
struct BufferAttr {
    std::uint32_t maxlength, tlength, prebuf, minreq, fragsize;
};
using ContextNotify = void (*)(Context *, void *);
using StreamNotify = void (*)(Stream *, void *);
using StreamSuccess = void (*)(Stream *, int, void *);

constexpr int kFloat32Le = 5;
constexpr int kFloat32Be = 6;
constexpr int kContextNoAutospawn = 0x0001;
constexpr int kContextReady = 4;
constexpr int kContextFailed = 5;
constexpr int kContextTerminated = 6;
constexpr int kStreamReady = 2;
constexpr int kStreamFailed = 3;
constexpr int kStreamTerminated = 4;
constexpr int kStreamStartCorked = 0x0001;
constexpr int kStreamAdjustLatency = 0x2000;
constexpr int kSeekRelative = 0;
constexpr int kSeekRelativeOnRead = 2;
} // namespace pa

#ifdef CAPITOLIUM_PULSE_HEADERS
static_assert(sizeof(pa::SampleSpec) == sizeof(pa_sample_spec));
static_assert(offsetof(pa::SampleSpec, rate) == offsetof(pa_sample_spec, rate));
static_assert(offsetof(pa::SampleSpec, channels) == offsetof(pa_sample_spec, channels));
static_assert(sizeof(pa::BufferAttr) == sizeof(pa_buffer_attr));
static_assert(offsetof(pa::BufferAttr, tlength) == offsetof(pa_buffer_attr, tlength));
static_assert(offsetof(pa::BufferAttr, fragsize) == offsetof(pa_buffer_attr, fragsize));
static_assert(pa::kFloat32Le == PA_SAMPLE_FLOAT32LE && pa::kFloat32Be == PA_SAMPLE_FLOAT32BE);
static_assert(pa::kContextNoAutospawn == PA_CONTEXT_NOAUTOSPAWN);
static_assert(pa::kContextReady == PA_CONTEXT_READY && pa::kContextFailed == PA_CONTEXT_FAILED &&
              pa::kContextTerminated == PA_CONTEXT_TERMINATED);
static_assert(pa::kStreamReady == PA_STREAM_READY && pa::kStreamFailed == PA_STREAM_FAILED &&
              pa::kStreamTerminated == PA_STREAM_TERMINATED);
static_assert(pa::kStreamStartCorked == PA_STREAM_START_CORKED &&
              pa::kStreamAdjustLatency == PA_STREAM_ADJUST_LATENCY);
static_assert(pa::kSeekRelative == PA_SEEK_RELATIVE &&
              pa::kSeekRelativeOnRead == PA_SEEK_RELATIVE_ON_READ);
#endif

struct Pulse {
    pa::Mainloop *(*threaded_mainloop_new)();
    int (*threaded_mainloop_start)(pa::Mainloop *);
    void (*threaded_mainloop_stop)(pa::Mainloop *);
    void (*threaded_mainloop_free)(pa::Mainloop *);
    void (*threaded_mainloop_lock)(pa::Mainloop *);
    void (*threaded_mainloop_unlock)(pa::Mainloop *);
    pa::MainloopApi *(*threaded_mainloop_get_api)(pa::Mainloop *);
    pa::Context *(*context_new)(pa::MainloopApi *, const char *);
    int (*context_connect)(pa::Context *, const char *, int, const void *);
    int (*context_get_state)(const pa::Context *);
    void (*context_disconnect)(pa::Context *);
    void (*context_unref)(pa::Context *);
    pa::Stream *(*stream_new)(pa::Context *, const char *, const pa::SampleSpec *, const void *);
    int (*stream_connect_playback)(pa::Stream *, const char *, const pa::BufferAttr *, int,
                                   const void *, pa::Stream *);
    int (*stream_get_state)(const pa::Stream *);
    int (*stream_write)(pa::Stream *, const void *, std::size_t, void (*)(void *), std::int64_t,
                        int);
    pa::Operation *(*stream_cork)(pa::Stream *, int, pa::StreamSuccess, void *);
    pa::Operation *(*stream_trigger)(pa::Stream *, pa::StreamSuccess, void *);
    pa::Operation *(*stream_drain)(pa::Stream *, pa::StreamSuccess, void *);
    pa::Operation *(*stream_set_buffer_attr)(pa::Stream *, const pa::BufferAttr *,
                                             pa::StreamSuccess, void *);
    int (*stream_disconnect)(pa::Stream *);
    void (*stream_unref)(pa::Stream *);
    void (*operation_unref)(pa::Operation *);
};

template <class Function> bool find(void *library, const char *name, Function &function) {
    void *address = dlsym(library, name);
    function = reinterpret_cast<Function>(address);
    return address != nullptr;
}

// libpulse, loaded once and never unloaded (its threads may outlive a close);
// nullptr where it is not installed.
const Pulse *load_pulse() {
    static bool tried = false;
    static Pulse p{};
    static bool complete = false;
    if (tried) return complete ? &p : nullptr;
    tried = true;
    void *library = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return nullptr;
    complete = find(library, "pa_threaded_mainloop_new", p.threaded_mainloop_new) &&
               find(library, "pa_threaded_mainloop_start", p.threaded_mainloop_start) &&
               find(library, "pa_threaded_mainloop_stop", p.threaded_mainloop_stop) &&
               find(library, "pa_threaded_mainloop_free", p.threaded_mainloop_free) &&
               find(library, "pa_threaded_mainloop_lock", p.threaded_mainloop_lock) &&
               find(library, "pa_threaded_mainloop_unlock", p.threaded_mainloop_unlock) &&
               find(library, "pa_threaded_mainloop_get_api", p.threaded_mainloop_get_api) &&
               find(library, "pa_context_new", p.context_new) &&
               find(library, "pa_context_connect", p.context_connect) &&
               find(library, "pa_context_get_state", p.context_get_state) &&
               find(library, "pa_context_disconnect", p.context_disconnect) &&
               find(library, "pa_context_unref", p.context_unref) &&
               find(library, "pa_stream_new", p.stream_new) &&
               find(library, "pa_stream_connect_playback", p.stream_connect_playback) &&
               find(library, "pa_stream_get_state", p.stream_get_state) &&
               find(library, "pa_stream_write", p.stream_write) &&
               find(library, "pa_stream_cork", p.stream_cork) &&
               find(library, "pa_stream_trigger", p.stream_trigger) &&
               find(library, "pa_stream_drain", p.stream_drain) &&
               find(library, "pa_stream_set_buffer_attr", p.stream_set_buffer_attr) &&
               find(library, "pa_stream_disconnect", p.stream_disconnect) &&
               find(library, "pa_stream_unref", p.stream_unref) &&
               find(library, "pa_operation_unref", p.operation_unref);
    return complete ? &p : nullptr;
}

using Clock = std::chrono::steady_clock;

constexpr double kConnectSeconds = 0.25; // what a beep waits for the server and its stream
constexpr double kRetrySeconds = 2.0;    // after a server that did not answer
// The stream's target latency, as the speaker's own device has it (4096 samples at
// 44.1 kHz): lower would make the server wake more often while it plays.
constexpr double kTargetSeconds = 0.093;
// From a sample written to its sounding, at a stream that had been paused (measured
// on PulseAudio's and PipeWire's null sinks: 0 to 11 ms).
constexpr double kStartSeconds = 0.015;
constexpr double kTailSeconds = 0.05; // the silence written behind a beep

struct Beeper {
    std::mutex mutex;
    const Pulse *pulse = nullptr;
    pa::Mainloop *loop = nullptr;
    pa::Context *context = nullptr;
    pa::Stream *stream = nullptr;
    int rate = 0;
    unsigned beeps = 0;            // the beep a pause asked for when it played belongs to
    Clock::time_point played_by{}; // when the last beep will have left the stream
    bool relaxed = false;          // paused, the stream asks the server for no short latency
    Clock::time_point retry_after{};
};

Beeper &beeper() {
    static Beeper *b = new Beeper;
    return *b;
}

// The beep has played: the stream pauses, unless another beep has come since.
// Called on libpulse's thread, its lock held.
void drained(pa::Stream *stream, int, void *beep) {
    Beeper &b = beeper();
    if (stream != b.stream ||
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(beep)) != b.beeps)
        return;
    if (pa::Operation *o = b.pulse->stream_cork(stream, 1, nullptr, nullptr))
        b.pulse->operation_unref(o);
    // A paused stream's wish for a short latency would still keep PulseAudio's sink
    // waking often while anything else plays.
    const pa::BufferAttr relaxed{~0u, ~0u, ~0u, ~0u, ~0u};
    if (pa::Operation *o = b.pulse->stream_set_buffer_attr(stream, &relaxed, nullptr, nullptr))
        b.pulse->operation_unref(o);
    b.relaxed = true;
}

// With the loop's lock held.
void drop_server(Beeper &b) {
    if (b.stream) {
        b.pulse->stream_disconnect(b.stream);
        b.pulse->stream_unref(b.stream);
        b.stream = nullptr;
    }
    if (b.context) {
        b.pulse->context_disconnect(b.context);
        b.pulse->context_unref(b.context);
        b.context = nullptr;
    }
}

// Waits (the loop's lock held, let go meanwhile) until `ready` or `failed` says so,
// or the deadline has passed; true when ready.
template <class Ready, class Failed>
bool await_state(Beeper &b, Clock::time_point deadline, Ready ready, Failed failed) {
    for (;;) {
        if (ready()) return true;
        if (failed() || Clock::now() >= deadline) return false;
        b.pulse->threaded_mainloop_unlock(b.loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        b.pulse->threaded_mainloop_lock(b.loop);
    }
}

// The loop's thread takes none of the game's signals.
bool start_loop(Beeper &b) {
    b.loop = b.pulse->threaded_mainloop_new();
    if (!b.loop) return false;
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    const bool started = b.pulse->threaded_mainloop_start(b.loop) >= 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!started) {
        b.pulse->threaded_mainloop_free(b.loop);
        b.loop = nullptr;
    }
    return started;
}

// What the stream asks for while it plays.
pa::BufferAttr attributes(int rate) {
    const auto target = static_cast<std::uint32_t>(kTargetSeconds * rate) *
                        static_cast<std::uint32_t>(sizeof(float));
    return {~0u, target, ~0u, ~0u, ~0u};
}

// A context and a paused stream at the rate, made when there is none that works;
// with the loop's lock held.
bool connect(Beeper &b, int rate) {
    const Pulse &p = *b.pulse;
    const bool working = b.context && p.context_get_state(b.context) == pa::kContextReady &&
                         b.stream && p.stream_get_state(b.stream) == pa::kStreamReady &&
                         b.rate == rate;
    if (working) return true;
    drop_server(b);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(kConnectSeconds));
    b.context = p.context_new(p.threaded_mainloop_get_api(b.loop), "CAPITOLIUM");
    if (!b.context || p.context_connect(b.context, nullptr, pa::kContextNoAutospawn, nullptr) < 0)
        return false;
    auto context_state = [&] { return p.context_get_state(b.context); };
    if (!await_state(
            b, deadline, [&] { return context_state() == pa::kContextReady; },
            [&] {
                return context_state() == pa::kContextFailed ||
                       context_state() == pa::kContextTerminated;
            }))
        return false;
    const pa::SampleSpec spec{std::endian::native == std::endian::little ? pa::kFloat32Le
                                                                         : pa::kFloat32Be,
                              static_cast<std::uint32_t>(rate), 1};
    b.stream = p.stream_new(b.context, "beep", &spec, nullptr);
    if (!b.stream) return false;
    const pa::BufferAttr attr = attributes(rate);
    if (p.stream_connect_playback(b.stream, nullptr, &attr,
                                  pa::kStreamStartCorked | pa::kStreamAdjustLatency, nullptr,
                                  nullptr) < 0)
        return false;
    auto stream_state = [&] { return p.stream_get_state(b.stream); };
    if (!await_state(
            b, deadline, [&] { return stream_state() == pa::kStreamReady; },
            [&] {
                return stream_state() == pa::kStreamFailed ||
                       stream_state() == pa::kStreamTerminated;
            }))
        return false;
    b.rate = rate;
    b.relaxed = false;
    return true;
}

void unref(const Pulse &p, pa::Operation *o) {
    if (o) p.operation_unref(o);
}

} // namespace

bool beep_through_server(const std::vector<float> &samples, int rate, double &sounded_in) {
    Beeper &b = beeper();
    std::lock_guard lock(b.mutex);
    if (samples.empty() || Clock::now() < b.retry_after) return false;
    if (!b.pulse) b.pulse = load_pulse();
    if (!b.pulse || (!b.loop && !start_loop(b))) {
        b.retry_after = Clock::time_point::max(); // not installed: never
        return false;
    }
    const Pulse &p = *b.pulse;
    p.threaded_mainloop_lock(b.loop);
    bool played = connect(b, rate);
    if (played) {
        ++b.beeps;
        if (b.relaxed) {
            const pa::BufferAttr attr = attributes(rate);
            unref(p, p.stream_set_buffer_attr(b.stream, &attr, nullptr, nullptr));
            b.relaxed = false;
        }
        // Behind a beep still playing; else where the server reads now: PipeWire's
        // server goes on reading silence for a moment after a beep, until the pause
        // comes, and a beep written behind the last one would lose its start.
        const auto now = Clock::now();
        const int seek = now < b.played_by ? pa::kSeekRelative : pa::kSeekRelativeOnRead;
        // A moment of silence behind it: the pause that follows the drain may drop
        // what the server still has in hand, and that is then silence.
        std::vector<float> written(samples);
        written.resize(samples.size() + static_cast<std::size_t>(kTailSeconds * rate), 0.0f);
        played = p.stream_write(b.stream, written.data(), written.size() * sizeof(float), nullptr,
                                0, seek) == 0;
        b.played_by = std::max(now, b.played_by) +
                      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                          static_cast<double>(samples.size()) / rate));
    }
    if (played) {
        unref(p, p.stream_cork(b.stream, 0, nullptr, nullptr));
        unref(p, p.stream_trigger(b.stream, nullptr, nullptr));
        unref(p, p.stream_drain(b.stream, drained,
                                reinterpret_cast<void *>(static_cast<std::uintptr_t>(b.beeps))));
    } else {
        drop_server(b);
        b.retry_after = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(kRetrySeconds));
    }
    p.threaded_mainloop_unlock(b.loop);
    sounded_in = kStartSeconds + static_cast<double>(samples.size()) / rate;
    return played;
}

void close_server_beeper() {
    Beeper &b = beeper();
    std::lock_guard lock(b.mutex);
    if (!b.loop) return;
    b.pulse->threaded_mainloop_lock(b.loop);
    drop_server(b);
    b.pulse->threaded_mainloop_unlock(b.loop);
    b.pulse->threaded_mainloop_stop(b.loop);
    b.pulse->threaded_mainloop_free(b.loop);
    b.loop = nullptr;
}

} // namespace cap
