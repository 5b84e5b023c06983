// SPDX-License-Identifier: MIT
// What only the window decides about its size and its scaling; where the
// screen sits in it is fit_screen's (render/screen_fit.h), as on the page.
#pragma once
#include <vector>

namespace cap {

struct WindowSize {
    int width = 0, height = 0;
};

// The size a new window opens with in the display's usable area (with room
// for a title bar): the largest whole factor from 2 up that fits, else the
// largest sharp size that fits (with `whole_only`, factor 1 then).
WindowSize opening_size(int usable_width, int usable_height, bool whole_only);

// One pixel of the window, along one axis, in sharp scaling: the image pixel
// `first` and the next one `second`, blended with `weight` of 256 on the
// second. Within a block of the enlarged image both are the same pixel and
// the weight is 0: only the pixels across a block's edge are blends.
struct ScaleTap {
    int first = 0, second = 0;
    int weight = 0;
};

// The taps of `shown` window pixels that show `image` pixels enlarged by
// `factor` and then reduced to `shown` with linear filtering.
std::vector<ScaleTap> sharp_taps(int image, int factor, int shown);

} // namespace cap
