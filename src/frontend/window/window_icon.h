// SPDX-License-Identifier: MIT
// The window's icon: the game's icon as the build renders it to PNG (the
// hicolor theme's 64x64 picture), read beside the program or where it is
// installed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cap {

struct IconImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // four bytes a pixel: red, green, blue, alpha
    std::string error;              // not empty: why there is none
};

// A PNG of 8 bits a channel, RGB or RGBA, not interlaced (what the build
// renders); anything else gives an error.
IconImage read_png_icon(const std::string &path);

// The picture for the program at `program` (its own path): the build tree's
// icons/64x64/capitolium.png beside it, else ../share/icons/hicolor/64x64/apps.
std::string window_icon_path(const std::string &program);

} // namespace cap
