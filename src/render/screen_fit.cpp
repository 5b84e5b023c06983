// SPDX-License-Identifier: MIT
#include "render/screen_fit.h"

#include <algorithm>

#include "render/text_screen.h"

namespace cap {

ScreenFit fit_screen(int area_width, int area_height, bool whole_only) {
    ScreenFit f;
    if (area_width <= 0 || area_height <= 0) {
        f.width = f.height = 0;
        return f;
    }
    // The largest rectangle of the screen's shape inside the area (in 64-bit:
    // a 16K display times 400 still fits in int, but leave no doubt).
    long long w = area_width, h = area_height;
    if (w * kScreenHeight > h * kScreenWidth)
        w = h * kScreenWidth / kScreenHeight;
    else
        h = w * kScreenHeight / kScreenWidth;
    const int whole = std::min(area_width / kScreenWidth, area_height / kScreenHeight);
    if (whole_only || (whole >= 1 && 10LL * whole * kScreenWidth >= 9 * w)) {
        f.factor = std::max(1, whole);
        f.width = kScreenWidth * f.factor;
        f.height = kScreenHeight * f.factor;
    } else {
        f.factor = whole + 1;
        f.smooth = true;
        f.width = static_cast<int>(w);
        f.height = static_cast<int>(h);
    }
    f.factor_y = f.factor;
    f.x = (area_width - f.width) / 2;
    f.y = (area_height - f.height) / 2;
    return f;
}

} // namespace cap
