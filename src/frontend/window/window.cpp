// SPDX-License-Identifier: MIT
// The game in a window of its own: SDL's video shows the screen model as the
// colour text mode draws it, pixel by pixel, and delivers the keys.
//
// Waiting costs nothing: the program sleeps in SDL's event wait, woken by a key,
// by the window system, by a stop signal, or (only while something on the screen
// blinks) at the next blink edge. A frame is drawn only when the model changed
// or a blink phase turned, and then only the cells that changed are sent.
#include "frontend/window/window.h"

#include <csignal>
#include <pthread.h>
#include <thread>

#include "console/keyboard.h"
#include "console/screen.h"
#include "frontend/audio/audio.h"
#include "frontend/common/run_game.h"
#include "frontend/common/stop_signals.h"
#include "frontend/window/window_draw.h"
#include "frontend/window/window_events.h"
#include "frontend/window/window_open.h"
#include "frontend/window/window_state.h"
#include "frontend/window/window_test_outputs.h"
#include "platform/services.h"

namespace cap {

namespace {

// The one window of the program: the platform's calls and the signal thread
// below have no other way to it.
WindowState state;

// ---- Signals ---------------------------------------------------------------
// The stop signals are blocked in every thread (they inherit the mask of the
// first) and taken by one thread of their own with sigwait, which wakes the
// event wait through SDL's queue: a signal handler could not.

// Wakes the event wait, so that a stop request acts at once.
void wake_events() {
    std::lock_guard lock(state.events.mutex);
    if (state.events.ready) {
        sdlv::Event e{};
        e.type = sdlv::kUserEvent;
        state.sdl->PushEvent(&e);
    }
}

void wait_for_signals() {
    const sigset_t set = stop_signal_set();
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        if (!note_stop_signal(sig)) die_of_signal(sig);
        wake_events();
    }
}

void take_stop_signals() {
    const sigset_t set = stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A file-size limit makes a write fail like a full disk (reported, the old
    // files kept) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::thread(wait_for_signals).detach();
}

// ---- Waits -------------------------------------------------------------------

// Closing the window ends the game as Esc does: nothing is written.
void end_if_closed() {
    if (state.events.closed) quit_on_escape();
}

// How long the event wait may sleep: for ever while hidden; while covered,
// to the phases' turns (a blink's half when nothing blinks), since SDL's wait
// cannot watch the game's own connection; not at all when a whole frame is due.
int wait_timeout() {
    const WindowFrames &f = state.frames;
    const int phase = ms_to_next_phase_turn(screen, static_cast<long long>(window_now_ms()));
    if (f.hidden) return -1;
    if (f.coverage.covered()) return phase < 0 ? kBlinkHalfMs : phase;
    return f.full ? 0 : phase;
}

void window_await_input() {
    await_sound();
    for (;;) {
        end_if_stopped();
        end_if_closed();
        // The prompt shows before a key typed ahead answers it.
        draw_window(state);
        if (key_waiting()) return;
        const int before = state.events.keys_taken;
        sdlv::Event e;
        if (state.sdl->WaitEventTimeout(&e, wait_timeout()) == 1) {
            handle_event(state, e);
            pump_events(state);
        }
        if (state.events.keys_taken != before) {
            end_if_closed();
            return;
        }
    }
}

void window_present() {
    await_sound_before_change();
    pump_events(state);
    end_if_closed();
    draw_window(state);
}

// Looked at before every key is taken and during every wait, so that a stop
// request acts at once, whatever was typed ahead.
void window_check_stop() {
    if (state.events.failed_during_tone) {
        const EndProgram e = *state.events.failed_during_tone;
        state.events.failed_during_tone.reset();
        throw e;
    }
    end_if_stopped();
    end_if_closed();
}

// A timed wait (for another game's lock): what comes meanwhile is taken in.
void window_await_input_for(double seconds) {
    await_sound();
    window_check_stop();
    if (key_waiting()) return;
    draw_window(state);
    sdlv::Event e;
    if (state.sdl->WaitEventTimeout(&e, static_cast<int>(seconds * 1000)) == 1) {
        handle_event(state, e);
        pump_events(state);
    }
    window_check_stop();
}

// ---- Sound -------------------------------------------------------------------

void window_bell() {
    play_beep();
}

// While a tone plays the window keeps answering: the speaker asks this every
// few milliseconds. Keys typed meanwhile wait in the queue for the next
// prompt; a close or a stop signal cuts the tone short, and the console's
// stop check after it ends the game. The screen that follows a tune shows
// once it has been heard, as in the terminal: until then the window draws
// what it showed (resized, exposed) and not the model's changes.
bool tone_interrupted() {
    WindowEvents &ev = state.events;
    if (pending_stop_signal() != 0 || ev.closed.load()) return true;
    if (std::this_thread::get_id() != ev.game_thread || ev.failed_during_tone) return false;
    try {
        pump_events(state);
        draw_window(state, true);
    } catch (const EndProgram &e) {
        ev.failed_during_tone = e;
    }
    return ev.closed.load() || ev.failed_during_tone.has_value();
}

} // namespace

int run_in_window(bool whole_scale) {
    state.frames.whole_only = whole_scale;
    open_test_outputs();
    if (!open_window(state, take_stop_signals)) return 1;
    // The speaker gets ready beside the game, as in the terminal.
    state.events.game_thread = std::this_thread::get_id();
    set_audio_interruption(tone_interrupted);
    start_audio();

    // The speaker's tones end early on a stop signal.
    return run_game({.await_input = window_await_input,
                     .await_input_for = window_await_input_for,
                     .present = window_present,
                     .check_stop = window_check_stop,
                     .tone = play_tone,
                     .bell = window_bell},
                    [] {
                        close_window(state);
                        close_audio();
                        close_test_outputs();
                    });
}

} // namespace cap
