// SPDX-License-Identifier: MIT
// Everything the running window holds, in one place: SDL and its window, what
// the last frame showed, and what the events have told. One of it lives while
// the game runs in a window (window.cpp); the parts below take it by reference.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/window/sdl_video.h"
#include "frontend/window/window_layout.h"
#include "frontend/window/x11_watch.h"
#include "widgets/game_exit.h"
#include "render/screen_blit.h"
#include "render/text_screen.h"

namespace cap {

// The screen drawn as colour numbers (one byte a pixel) and turned into the
// window's pixels through the 16 colours mapped once for the window's format.
struct WindowFrames {
    Glyphs glyphs{};
    bool whole_only = false;
    ScreenAspect aspect = ScreenAspect::Square;
    sdlv::Surface *surface = nullptr; // none until the next frame asks for it
    ScreenScaler scaler;
    std::uint32_t mapped[16] = {};
    bool full = true; // the next frame draws the whole window, margin and all
    bool hidden = false;
    // What the screen shows now and what the window last showed, in colour
    // numbers: sized when the window opens (a terminal game never has them).
    std::vector<std::uint8_t> image, shown;
    bool drawn_any = false;
    unsigned long drawn_version = 0;
    bool drawn_blink = false, drawn_cursor = false;
    int drawn_border = -1;
    unsigned long frames = 0;
    int failures = 0;         // frames in a row the window refused
    std::vector<int> touched; // cells (row * 80 + column, from 0) drawn anew this frame
    CoverageWatch coverage;
};

struct WindowEvents {
    // SDL wakes its event wait by a request to the window: none may be made
    // while or after the window goes, so the waking and the closing take turns.
    std::mutex mutex;
    bool ready = false;
    bool swallow_text = false;       // the last press's text is to be dropped
    std::string drop_text;           // ... when it is one of these characters
    std::atomic<bool> closed{false}; // the close button (read by the speaker's check)
    int keys_taken = 0;
    // The thread the game runs in, and what went wrong while a tone played
    // there, for the stop check after it.
    std::thread::id game_thread;
    std::optional<EndProgram> failed_during_tone;
};

struct WindowState {
    const sdlv::Video *sdl = nullptr;
    sdlv::Window *window = nullptr;
    // On Wayland, SDL's connection (watched for the compositor going away)
    // and the display as named for the player (WAYLAND_DISPLAY=...).
    void *wayland = nullptr;
    std::string display_name;
    // The title shows what a key did until then (ms of now_ms, 0: not).
    double title_until = 0;
    // The window's size and place out of full screen, as it is remembered.
    WindowPlace windowed;
    WindowFrames frames;
    WindowEvents events;
};

// Ends the program (EndProgram, status 1, one line naming the display) when
// the Wayland compositor went away; returns otherwise.
void end_if_display_gone(const WindowState &w);

} // namespace cap
