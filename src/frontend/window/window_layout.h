// SPDX-License-Identifier: MIT
// Where the 640x400 text screen lands in a window of a given size: scaled by
// the largest whole factor that fits (at least 1), centred; the rest is margin.
#pragma once

namespace cap {

struct ScreenPlace {
    int scale = 1;
    int x = 0, y = 0; // top left corner of the text screen in the window
    int width = 0, height = 0;
};

ScreenPlace place_screen(int window_width, int window_height);

// The factor a new window opens with: 2 where the display's usable area
// holds it (with room for a title bar), else 1.
int opening_scale(int usable_width, int usable_height);

} // namespace cap
