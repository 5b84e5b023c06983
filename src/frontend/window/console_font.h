// SPDX-License-Identifier: MIT
// The console font the window draws its glyphs with: Debian's default 8x16
// VGA-style font, or the one CAPITOLIUM_FONT names, decompressed when it is
// gzipped, then read by the PSF reader.
#pragma once
#include <string>
#include <vector>

#include "render/psf_font.h"

namespace cap {

inline constexpr const char *kDefaultConsoleFont = "/usr/share/consolefonts/default8x16.psf.gz";

// CAPITOLIUM_FONT when it is set and not empty, else the default font.
std::string console_font_path();

struct FontLoad {
    bool ok = false;
    Glyphs glyphs{};
    std::vector<int> missing; // codes the font lacks (shown as boxes)
    std::string error;        // when not ok: why the font cannot be used
};

// Reads the font file (gzipped or not); a damaged or missing file gives the
// cause, never a crash.
FontLoad load_console_font(const std::string &path);

} // namespace cap
