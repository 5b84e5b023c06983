// SPDX-License-Identifier: MIT
#include "frontend/window/window_events.h"

#include <csignal>
#include <string>

#include "console/keyboard.h"
#include "frontend/common/stop_signals.h"
#include "frontend/window/window_actions.h"
#include "frontend/window/window_draw.h"
#include "frontend/window/window_keys.h"
#include "frontend/window/window_place.h"
#include "frontend/window/window_test_outputs.h"

namespace cap {

namespace {

// Typed text and named presses both end here, so one count covers every key queued; the log gets
// the new total after the key is in the queue.
void take_key(WindowState &w, const std::string &key) {
    type_key(key);
    ++w.events.keys_taken;
    log_line("key", static_cast<unsigned long>(w.events.keys_taken));
}

void handle_window_event(WindowState &w, const sdlv::WindowEvent &e) {
    WindowFrames &f = w.frames;
    switch (e.event) {
    case sdlv::kWindowEventClose:
        w.events.closed = true;
        break;
    case sdlv::kWindowEventSizeChanged:
        // The next draw_window finds no surface, takes a new one at the new size and refits the
        // screen to it.
        forget_surface(f);
        note_windowed_place(w);
        break;
    case sdlv::kWindowEventMoved:
        note_windowed_place(w);
        break;
    case sdlv::kWindowEventHidden:
    case sdlv::kWindowEventMinimized:
        // Hidden and minimised can both arrive for one change; testing the old flag first logs
        // only the turn from seen to hidden.
        if (!f.hidden) log_line("hidden", 1);
        f.hidden = true;
        break;
    case sdlv::kWindowEventShown:
    case sdlv::kWindowEventRestored:
    case sdlv::kWindowEventMaximized:
    case sdlv::kWindowEventExposed:
        f.hidden = false;
        f.full = true;
        f.coverage.ask();
        break;
    default:
        break;
    }
}

void handle_key(WindowState &w, const sdlv::KeyboardEvent &e) {
    const sdlv::Keysym &k = e.keysym;
    const WindowKey key = key_from_sdl_press(k.scancode, k.sym, k.mod, e.repeat != 0);
    // Both are overwritten at each press, even with nothing to drop, so a press whose text never
    // came cannot eat the text of a later key.
    w.events.swallow_text = key.swallow_text;
    w.events.drop_text = key.drop_text;
    if (key.fullscreen) toggle_fullscreen(w);
    if (key.aspect) toggle_aspect(w);
    if (key.screenshot) take_screenshot(w);
    if (key.size_step != 0) step_size(w, key.size_step);
    if (key.mute) toggle_sound(w);
    if (key.stop) note_stop_signal(SIGINT); // Ctrl-C, as in the terminal
    if (!key.key.empty()) take_key(w, key.key);
}

} // namespace

void handle_event(WindowState &w, const sdlv::Event &e) {
    switch (e.type) {
    case sdlv::kQuit:
        // SDL's word for a compositor gone too: that is no player's close.
        end_if_display_gone(w);
        w.events.closed = true;
        break;
    case sdlv::kWindowEvent:
        handle_window_event(w, e.window);
        break;
    case sdlv::kKeyDown:
        handle_key(w, e.key);
        break;
    case sdlv::kTextInput:
        // Set by Alt with a letter or digit: the whole next text event goes, whatever it holds,
        // and the flag is used up.
        if (w.events.swallow_text) {
            w.events.swallow_text = false;
            break;
        }
        if (!w.events.drop_text.empty()) {
            // Taken out and cleared before the test, so it counts for one text event only. After
            // Ctrl+Minus it holds "-": a text of just "-" is dropped, while "a" or anything longer
            // than one byte is typed as usual.
            const std::string drop = std::move(w.events.drop_text);
            w.events.drop_text.clear();
            if (e.text.text[0] != '\0' && e.text.text[1] == '\0' &&
                drop.find(e.text.text[0]) != std::string::npos)
                break;
        }
        for (const std::string &key : keys_from_sdl_text(e.text.text)) take_key(w, key);
        break;
    default:
        break;
    }
}

// At most 256 events a call, so a steady stream of them cannot keep the caller here; the rest stay
// queued for the next call.
void pump_events(WindowState &w) {
    sdlv::Event e;
    for (int i = 0; i < 256 && w.sdl->PollEvent(&e) == 1; ++i) handle_event(w, e);
}

} // namespace cap
