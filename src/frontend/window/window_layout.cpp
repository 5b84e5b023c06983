// SPDX-License-Identifier: MIT
#include "frontend/window/window_layout.h"

#include <algorithm>

#include "render/screen_fit.h"
#include "render/text_screen.h"

namespace cap {

WindowSize opening_size(int usable_width, int usable_height, bool whole_only) {
    constexpr int kTitleBar = 40;
    const int height = usable_height - kTitleBar;
    const int whole = std::min(usable_width / kScreenWidth, height / kScreenHeight);
    // Factor 1 alone is not settled for, since fit_screen may find a larger size between 1 and 2.
    // An area unknown or too low still gives factor 1, through the max below.
    if (whole >= 2 || whole_only || usable_width <= 0 || height <= 0) {
        const int k = std::max(1, whole);
        return {kScreenWidth * k, kScreenHeight * k};
    }
    const ScreenFit f = fit_screen(usable_width, height);
    return {f.width, f.height};
}

} // namespace cap
