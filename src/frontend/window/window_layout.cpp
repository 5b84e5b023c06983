// SPDX-License-Identifier: MIT
#include "frontend/window/window_layout.h"

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <sstream>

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

WindowPlace room_inside(const WindowPlace &usable, const FrameBorders &frame) {
    return {usable.x + frame.left, usable.y + frame.top,
            std::max(0, usable.width - frame.left - frame.right),
            std::max(0, usable.height - frame.top - frame.bottom)};
}

WindowPlace place_window(const WindowPlace &room, int width, int height, const int *x,
                         const int *y) {
    WindowPlace p{room.x + (room.width - width) / 2, room.y + (room.height - height) / 2, width,
                  height};
    if (x != nullptr && y != nullptr) {
        p.x = *x;
        p.y = *y;
    }
    // Right and bottom edges first, then the top left wins.
    p.x = std::max(room.x, std::min(p.x, room.x + room.width - width));
    p.y = std::max(room.y, std::min(p.y, room.y + room.height - height));
    return p;
}

namespace {

// The frame's other three borders behind its top: all four or none.
void read_frame(std::istream &in, int top, FrameBorders &frame) {
    int left = -1, bottom = -1, right = -1;
    if (in >> left >> bottom >> right && left >= 0 && bottom >= 0 && right >= 0 && left < 1000 &&
        bottom < 1000 && right < 1000)
        frame = {top, left, bottom, right};
    else
        in.clear();
}

} // namespace

WindowMemory parse_window_memory(const std::string &text) {
    WindowMemory m;
    std::istringstream in(text);
    std::string name, value;
    bool has_x = false, has_y = false;
    while (in >> name >> value) {
        char *end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        const bool number = end != value.c_str() && *end == '\0' && n > -100000 && n < 100000;
        if (name == "width" && number && n > 0)
            m.width = static_cast<int>(n);
        else if (name == "height" && number && n > 0)
            m.height = static_cast<int>(n);
        else if (name == "x" && number)
            m.x = static_cast<int>(n), has_x = true;
        else if (name == "y" && number)
            m.y = static_cast<int>(n), has_y = true;
        else if (name == "fullscreen" && (value == "0" || value == "1"))
            m.fullscreen = value == "1";
        else if (name == "aspect" && (value == "4:3" || value == "16:10"))
            m.aspect = value == "4:3" ? ScreenAspect::Monitor : ScreenAspect::Square;
        else if (name == "frame" && number && n >= 0 && n < 1000)
            read_frame(in, static_cast<int>(n), m.frame);
    }
    m.known = m.width > 0 && m.height > 0;
    m.has_place = has_x && has_y;
    return m;
}

std::string format_window_memory(const WindowMemory &m) {
    std::string text =
        "width " + std::to_string(m.width) + "\nheight " + std::to_string(m.height) + "\n";
    if (m.has_place) text += "x " + std::to_string(m.x) + "\ny " + std::to_string(m.y) + "\n";
    text += std::string("fullscreen ") + (m.fullscreen ? "1" : "0") + "\n";
    text += std::string("aspect ") + (m.aspect == ScreenAspect::Monitor ? "4:3" : "16:10") + "\n";
    const FrameBorders &f = m.frame;
    text += "frame " + std::to_string(f.top) + " " + std::to_string(f.left) + " " +
            std::to_string(f.bottom) + " " + std::to_string(f.right) + "\n";
    return text;
}

WindowPlace opening_place(const WindowMemory &m, const WindowPlace &usable, bool whole_only,
                          ScreenAspect aspect) {
    const WindowPlace room = room_inside(usable, m.frame);
    const bool fits = m.known && m.width >= kScreenWidth / 2 && m.height >= kScreenHeight / 2 &&
                      m.width <= room.width && m.height <= room.height;
    if (fits) {
        if (!m.has_place) return place_window(room, m.width, m.height);
        // Only where the whole window is still inside the room: a display
        // that changed sends it back to the middle.
        const bool inside = m.x >= room.x && m.y >= room.y &&
                            m.x + m.width <= room.x + room.width &&
                            m.y + m.height <= room.y + room.height;
        return inside ? WindowPlace{m.x, m.y, m.width, m.height}
                      : place_window(room, m.width, m.height);
    }
    // The opening size reserves a title bar of its own: give it the room's
    // height with that back.
    const WindowSize s = opening_size(room.width, room.height + 40, whole_only, aspect);
    return place_window(room, s.width, s.height);
}

} // namespace cap
