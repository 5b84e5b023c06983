// SPDX-License-Identifier: MIT
#include "frontend/window/window_layout.h"

#include <algorithm>

#include "render/screen_fit.h"
#include "render/text_screen.h"

namespace cap {

WindowSize opening_size(int usable_width, int usable_height, bool whole_only, ScreenAspect aspect) {
    constexpr int kTitleBar = 40;
    const int height = usable_height - kTitleBar;
    const bool monitor = aspect == ScreenAspect::Monitor && !whole_only;
    const int block_height = monitor ? kScreenWidth * 3 / 4 : kScreenHeight;
    const int whole = std::min(usable_width / kScreenWidth, height / block_height);
    if (whole >= 2 || whole_only || usable_width <= 0 || height <= 0) {
        const int k = std::max(1, whole);
        return {kScreenWidth * k, block_height * k};
    }
    const ScreenFit f = fit_screen(usable_width, height, false, aspect);
    return {f.width, f.height};
}

} // namespace cap
