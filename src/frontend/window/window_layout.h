// SPDX-License-Identifier: MIT
// What only the window decides about its size and its scaling; where the
// screen sits in it is fit_screen's (render/screen_fit.h), as on the page.
#pragma once

namespace cap {

struct WindowSize {
    int width = 0, height = 0;
};

// The size a new window opens with in the display's usable area (with room
// for a title bar): the largest whole factor from 2 up that fits, else the
// largest sharp size that fits (with `whole_only`, factor 1 then).
WindowSize opening_size(int usable_width, int usable_height, bool whole_only);

} // namespace cap
