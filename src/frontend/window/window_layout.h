// SPDX-License-Identifier: MIT
// What only the window decides about its size and its scaling; where the
// screen sits in it is fit_screen's (render/screen_fit.h), as on the page.
#pragma once

#include <string>

#include "render/screen_fit.h"

namespace cap {

struct WindowSize {
    int width = 0, height = 0;
};

// The size a new window opens with in the display's usable area (with room
// for a title bar): the largest whole factor from 2 up that fits, else the
// largest sharp size that fits (with `whole_only`, factor 1 then). At the
// monitor's aspect the same factors make 640 x 480 blocks.
WindowSize opening_size(int usable_width, int usable_height, bool whole_only,
                        ScreenAspect aspect = ScreenAspect::Square);

// A rectangle of the display, in its pixels.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// What a window manager's frame adds around a window's own pixels.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The frame assumed before the window manager tells its own: a title bar and
// thin borders, as most draw them.
inline constexpr FrameBorders kFrameGuess{40, 8, 8, 8};

// The part of the usable area where a window's own pixels may go so that its
// frame stays inside.
WindowPlace room_inside(const WindowPlace &usable, const FrameBorders &frame);

// Where a window of width x height goes in that room: at (x, y) when given and
// the whole window fits there, else centred; moved so that it never crosses
// the room's edge (its top left kept inside when it is larger than the room).
WindowPlace place_window(const WindowPlace &room, int width, int height, const int *x = nullptr,
                         const int *y = nullptr);

// What the window remembers between runs (a small file in XDG_CONFIG_HOME).
struct WindowMemory {
    bool known = false; // read from a file that held a size
    int x = 0, y = 0, width = 0, height = 0;
    bool has_place = false; // x and y were written
    bool fullscreen = false;
    ScreenAspect aspect = ScreenAspect::Square;
    // The window manager's frame as it was (kFrameGuess when not written).
    FrameBorders frame = kFrameGuess;
};

// The file's text: "name value" lines, in any order; unknown lines and
// damaged values are left out (a size outside 1 to 100000 is none).
WindowMemory parse_window_memory(const std::string &text);
std::string format_window_memory(const WindowMemory &m);

// The size and place a window opens at in the display's usable area: the one
// remembered when it still fits with its frame (the remembered one), else the
// opening size centred in the room that frame leaves.
WindowPlace opening_place(const WindowMemory &m, const WindowPlace &usable, bool whole_only,
                          ScreenAspect aspect);

} // namespace cap
