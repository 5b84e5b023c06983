// SPDX-License-Identifier: MIT
#include "render/screen_fit.h"

#include <algorithm>

#include "render/text_screen.h"

namespace cap {

namespace {

int factor_up(long long shown, int image) {
    return std::max(1, static_cast<int>((shown + image - 1) / image));
}

ScreenFit fit_monitor(int area_width, int area_height) {
    ScreenFit f;
    long long w = area_width, h = area_height;
    if (w * 3 > h * 4)
        w = h * 4 / 3;
    else
        h = w * 3 / 4;
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(h);
    f.factor = factor_up(w, kScreenWidth);
    f.factor_y = factor_up(h, kScreenHeight);
    f.smooth = w != 1LL * kScreenWidth * f.factor || h != 1LL * kScreenHeight * f.factor_y;
    f.x = (area_width - f.width) / 2;
    f.y = (area_height - f.height) / 2;
    return f;
}

} // namespace

ScreenFit fit_screen(int area_width, int area_height, bool whole_only, ScreenAspect aspect) {
    ScreenFit f;
    if (area_width <= 0 || area_height <= 0) {
        f.width = f.height = 0;
        return f;
    }
    if (aspect == ScreenAspect::Monitor && !whole_only) return fit_monitor(area_width, area_height);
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
