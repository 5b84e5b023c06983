// SPDX-License-Identifier: MIT
// The window's screenshots: the screen as it shows, 640x400 in its own
// colours (whatever the window's size or aspect), a PNG file in the player's
// pictures folder named with the date and time.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace cap {

// The player's pictures folder: XDG_PICTURES_DIR (from the environment, else
// from user-dirs.dirs in XDG_CONFIG_HOME or ~/.config, "$HOME" expanded) when
// it is an absolute path to a folder that exists; else `fallback`.
std::string pictures_folder(const char *pictures_env, const char *config_home, const char *home,
                            const std::string &fallback);

// "capitolium-YYYY-MM-DD-HHMMSS.png" for the local time `when`.
std::string screenshot_name(std::time_t when);

// A PNG file of `width` x `height` pixels, three bytes (red, green, blue) a
// pixel from the top row; empty when zlib cannot be loaded.
std::vector<std::uint8_t> png_file(int width, int height, const std::vector<std::uint8_t> &rgb);

// Writes the picture of 640x400 colour numbers (`image`) in the text mode's
// colours into `folder` under screenshot_name (with "-2", "-3"... behind the
// time when that is taken), never over another file. The path written, or ""
// with `error` set.
std::string save_screenshot(const std::vector<std::uint8_t> &image, const std::string &folder,
                            std::time_t when, std::string &error);

} // namespace cap
