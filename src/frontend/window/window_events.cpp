// SPDX-License-Identifier: MIT
#include "frontend/window/window_events.h"

#include <csignal>
#include <string>

#include "console/keyboard.h"
#include "frontend/common/stop_signals.h"
#include "frontend/window/window_draw.h"
#include "frontend/window/window_keys.h"
#include "frontend/window/window_test_outputs.h"

namespace cap {

namespace {

// Whether the window fills its display, as full screen granted from outside
// (the window manager's own key or menu) does: SDL's flags do not follow that.
bool fills_display(const WindowState &w) {
    int width = 0, height = 0;
    w.sdl->GetWindowSize(w.window, &width, &height);
    sdlv::Rect bounds{0, 0, 0, 0};
    const int display = w.sdl->GetWindowDisplayIndex(w.window);
    return display >= 0 && w.sdl->GetDisplayBounds(display, &bounds) == 0 && width == bounds.w &&
           height == bounds.h;
}

void toggle_fullscreen(WindowState &w) {
    bool full = w.sdl->GetWindowFlags(w.window) & sdlv::kWindowFullscreen;
    if (!full && fills_display(w)) {
        // SDL asks only for a change from what it knows: first it learns.
        full = true;
        w.sdl->SetWindowFullscreen(w.window, sdlv::kWindowFullscreenDesktop);
    }
    w.sdl->SetWindowFullscreen(w.window, full ? 0 : sdlv::kWindowFullscreenDesktop);
    forget_surface(w.frames);
}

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
        forget_surface(f);
        break;
    case sdlv::kWindowEventHidden:
    case sdlv::kWindowEventMinimized:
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
    w.events.swallow_text = key.swallow_text;
    if (key.fullscreen) toggle_fullscreen(w);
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
        if (w.events.swallow_text) {
            w.events.swallow_text = false;
            break;
        }
        for (const std::string &key : keys_from_sdl_text(e.text.text)) take_key(w, key);
        break;
    default:
        break;
    }
}

void pump_events(WindowState &w) {
    sdlv::Event e;
    for (int i = 0; i < 256 && w.sdl->PollEvent(&e) == 1; ++i) handle_event(w, e);
}

} // namespace cap
