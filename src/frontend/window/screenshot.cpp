// SPDX-License-Identifier: MIT
#include "frontend/window/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/window/zlib_library.h"
#include "render/text_screen.h"

namespace cap {

namespace {

// Accepts absolute paths only, so a relative setting never depends on the directory the program
// was started in; stat follows symbolic links, so a link to a folder counts. An empty or missing
// path gives false.
bool is_folder(const std::string &path) {
    struct stat st {};
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs, "" without one.
std::string from_user_dirs(const std::string &file, const char *home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // The key must stand at the very start of the line, which passes over commented-out
        // entries; the first match decides.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: with home "/home/u", "$HOME/Pictures" loses its first
        // 5 characters and becomes "/home/u/Pictures".
        if (value.rfind("$HOME", 0) == 0)
            value = (home != nullptr ? std::string(home) : std::string()) + value.substr(5);
        return value;
    }
    return "";
}

// Appends the number with its highest byte first, the order PNG requires on every machine: 640
// becomes 0, 0, 2, 128.
void put32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends one PNG chunk: data length, four-letter type, data, checksum. The length counts the data
// alone, while the checksum covers type and data, hence the start taken after the length is
// written.
void chunk(std::vector<std::uint8_t> &out, const char *type, const std::vector<std::uint8_t> &data,
           const ZlibFunctions &z) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = z.crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

// Tries the environment's folder, then the one in user-dirs.dirs, and returns the fallback when
// neither is an existing folder. The fallback itself is not checked here.
std::string pictures_folder(const char *pictures_env, const char *config_home, const char *home,
                            const std::string &fallback) {
    if (pictures_env != nullptr && is_folder(pictures_env)) return pictures_env;
    std::string config;
    if (config_home != nullptr && config_home[0] == '/')
        config = config_home;
    else if (home != nullptr && home[0] != '\0')
        config = std::string(home) + "/.config";
    if (!config.empty()) {
        const std::string dir = from_user_dirs(config + "/user-dirs.dirs", home);
        if (is_folder(dir)) return dir;
    }
    return fallback;
}

std::string screenshot_name(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "capitolium-%Y-%m-%d-%H%M%S.png", &local);
    return name;
}

// Builds the whole PNG in memory, or returns an empty vector when zlib is unavailable or
// compression fails. The caller must supply width * height * 3 bytes, rows from top to bottom.
std::vector<std::uint8_t> png_file(int width, int height, const std::vector<std::uint8_t> &rgb) {
    const ZlibFunctions *z = zlib_functions();
    if (z == nullptr) return {};
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // PNG wants a filter byte before each row, which is why the reserve counts stride + 1.
        raw.push_back(0); // no filter
        const auto *row = rgb.data() + static_cast<std::size_t>(y) * stride;
        raw.insert(raw.end(), row, row + stride);
    }
    // Goes in as the buffer's capacity and comes back from compress2 as the bytes really used, so
    // the resize below must follow the call.
    uLongf packed_size = z->compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (z->compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return {};
    packed.resize(packed_size);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    chunk(out, "IHDR", header, *z);
    chunk(out, "IDAT", packed, *z);
    chunk(out, "IEND", {}, *z);
    return out;
}

std::string save_screenshot(const std::vector<std::uint8_t> &image, const std::string &folder,
                            std::time_t when, std::string &error) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.size() * 3);
    for (std::uint8_t colour : image) {
        // The mask keeps the colour index within 0 to 15.
        const Rgb c = text_colour(colour & 15);
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    const std::vector<std::uint8_t> png = png_file(kScreenWidth, kScreenHeight, rgb);
    if (png.empty()) {
        error = std::string("zlib (") + kZlibLibrary + ") cannot be loaded";
        return "";
    }
    std::string name = screenshot_name(when);
    const std::string stem = name.substr(0, name.size() - 4);
    // The plain name is tried first, then "-2", "-3" and so on up to "-98"; any failure other than
    // an existing file ends the search at once.
    for (int n = 2; n < 100; ++n) {
        const std::string path = folder + "/" + name;
        // Never over another file, the player's or an earlier screenshot.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            name = stem + "-" + std::to_string(n) + ".png";
            continue;
        }
        if (fd < 0) break;
        // A short write or a failed close both count as failure, since close can report a late
        // write error; the incomplete file is then removed.
        const bool whole = write(fd, png.data(), png.size()) == static_cast<ssize_t>(png.size());
        const bool closed = close(fd) == 0;
        if (whole && closed) return path;
        unlink(path.c_str());
        error = std::strerror(errno);
        return "";
    }
    error = folder + ": " + std::strerror(errno);
    return "";
}

} // namespace cap
