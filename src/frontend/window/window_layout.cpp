// SPDX-License-Identifier: MIT
#include "frontend/window/window_layout.h"

#include <algorithm>

#include "render/text_screen.h"

namespace cap {

ScreenPlace place_screen(int window_width, int window_height) {
    ScreenPlace p;
    p.scale = std::max(1, std::min(window_width / kScreenWidth, window_height / kScreenHeight));
    p.width = kScreenWidth * p.scale;
    p.height = kScreenHeight * p.scale;
    p.x = (window_width - p.width) / 2;
    p.y = (window_height - p.height) / 2;
    return p;
}

int opening_scale(int usable_width, int usable_height) {
    constexpr int kTitleBar = 40;
    return usable_width >= 2 * kScreenWidth && usable_height >= 2 * kScreenHeight + kTitleBar ? 2
                                                                                              : 1;
}

} // namespace cap
