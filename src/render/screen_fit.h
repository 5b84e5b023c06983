// SPDX-License-Identifier: MIT
// Where the 640x400 text screen lands in an area of device pixels, for every
// front-end that draws pixels (the window and the web page alike).
#pragma once

namespace cap {

struct ScreenFit {
    // The image is drawn at `factor` times 640 across and `factor_y` times
    // 400 down, each pixel a block (square where both are the same).
    int factor = 1, factor_y = 1;
    // True: that image is then reduced to width x height with linear
    // filtering ("sharp" scaling); false: it is shown as it is.
    bool smooth = false;
    // The screen's rectangle in the area, centred; the rest is border.
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest 16:10 rectangle of the area: a whole factor where that fills at
// least 90 % of it (width and height alike), otherwise the next whole factor up
// reduced to the whole rectangle, so edges stay crisp and nothing is wasted.
// With `whole_only` the largest whole factor that fits (at least 1) is kept.
// Reads nothing but its arguments; areas of zero or less give a zero rectangle.
ScreenFit fit_screen(int area_width, int area_height, bool whole_only = false);

} // namespace cap
