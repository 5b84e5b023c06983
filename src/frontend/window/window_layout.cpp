// SPDX-License-Identifier: MIT
#include "frontend/window/window_layout.h"

#include <algorithm>
#include <cmath>

#include "render/screen_fit.h"
#include "render/text_screen.h"

namespace cap {

// Chooses the size a window opens with and works out which image pixels a window pixel blends. The
// two functions share no state: opening_size prefers a whole multiple of the screen and otherwise
// asks fit_screen, with factor 1 as the floor when the usable area is empty or negative.
// sharp_taps handles one axis per call.
WindowSize opening_size(int usable_width, int usable_height, bool whole_only) {
    constexpr int kTitleBar = 40;
    const int height = usable_height - kTitleBar;
    const int whole = std::min(usable_width / kScreenWidth, height / kScreenHeight);
    if (whole >= 2 || whole_only || usable_width <= 0 || height <= 0) {
        const int k = std::max(1, whole);
        return {kScreenWidth * k, kScreenHeight * k};
    }
    const ScreenFit f = fit_screen(usable_width, height);
    return {f.width, f.height};
}

// With image 2, factor 2 and shown 3 the centres fall at 0.17, 1.5 and 2.83 of 4 enlarged pixels,
// giving pixel 0, an even blend (weight 128) and pixel 1.
std::vector<ScaleTap> sharp_taps(int image, int factor, int shown) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(0, shown)));
    const long long enlarged = static_cast<long long>(image) * factor;
    for (int i = 0; i < shown; ++i) {
        // The centre of window pixel i in the enlarged image's pixels.
        const double at = (i + 0.5) * static_cast<double>(enlarged) / shown - 0.5;
        long long a = static_cast<long long>(std::floor(at));
        double fraction = at - static_cast<double>(a);
        if (a < 0) {
            a = 0;
            fraction = 0;
        }
        const long long b = std::min(a + 1, enlarged - 1);
        ScaleTap &t = taps[static_cast<std::size_t>(i)];
        t.first = static_cast<int>(std::min(a, enlarged - 1) / factor);
        t.second = static_cast<int>(b / factor);
        t.weight = t.first == t.second ? 0 : static_cast<int>(std::lround(fraction * 256));
        if (t.weight == 0) t.second = t.first;
        // A fraction of 0.999 rounds to 256, which is wholly the second pixel, so it is stored as
        // an unblended tap.
        if (t.weight == 256) {
            t.first = t.second;
            t.weight = 0;
        }
    }
    return taps;
}

} // namespace cap
