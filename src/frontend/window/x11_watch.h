// SPDX-License-Identifier: MIT
// What the window asks of the X server itself, beside SDL: that a server going
// away ends the program with one line and status 1, that SDL's harmless
// refused wake-up is no error, and whether the window is covered whole (SDL
// tells nothing of that). Xlib is the copy SDL loads; the game links none.
#pragma once
#include <string>

namespace cap {

// Takes Xlib's error reports before SDL starts (SDL keeps the handler it
// finds and puts it back when it ends). Without DISPLAY or Xlib, nothing.
void take_x_errors();

// The window's coverage by other windows, read on a connection of the game's
// own (an event mask belongs to one connection, and SDL's is SDL's).
class CoverageWatch {
  public:
    // Watches the window `x_window` of the display SDL opened; false (and no
    // watch) when Xlib or the display cannot be had.
    bool start(void *sdl_display, unsigned long x_window);
    void stop();
    // The window was exposed: what the server said may be on its way.
    void ask() { ask_ = true; }
    bool watching() const { return display_ != nullptr; }
    // As last read; covered_now reads what the server sent without waiting
    // (after a round trip once the window was exposed).
    bool covered() const { return covered_; }
    bool covered_now();

  private:
    void *display_ = nullptr;
    int (*pending_)(void *) = nullptr;
    int (*next_event_)(void *, void *) = nullptr;
    int (*sync_)(void *, int) = nullptr;
    int (*close_)(void *) = nullptr;
    bool covered_ = false;
    bool ask_ = false;
};

} // namespace cap
