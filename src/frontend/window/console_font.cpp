// SPDX-License-Identifier: MIT
#include "frontend/window/console_font.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "frontend/window/zlib_library.h"

namespace cap {

namespace {

// The largest console fonts hold 512 glyphs of 32x32 pixels and their table:
// far below this. A file that unpacks to more is no font.
constexpr std::size_t kMostBytes = 1 << 20;

} // namespace

std::string console_font_path() {
    const char *set = std::getenv("CAPITOLIUM_FONT");
    return set != nullptr && *set != '\0' ? set : kDefaultConsoleFont;
}

FontLoad load_console_font(const std::string &path) {
    FontLoad out;
    const ZlibFunctions *z = zlib_functions();
    if (z == nullptr) {
        out.error = std::string("zlib (") + kZlibLibrary + ") cannot be loaded";
        return out;
    }
    // Opened here so that the cause of a missing file is the system's own;
    // zlib reads plain files as they are.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.error = std::strerror(errno);
        return out;
    }
    gzFile file = z->gzdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        out.error = "it cannot be read";
        return out;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (;;) {
        int n = z->gzread(file, chunk, sizeof chunk);
        if (n < 0) break;
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > kMostBytes) {
            z->gzclose(file);
            out.error = "it unpacks to more than a console font can hold";
            return out;
        }
    }
    int code = Z_OK;
    const char *message = z->gzerror(file, &code);
    if (code != Z_OK && code != Z_STREAM_END) {
        std::string cause = code == Z_ERRNO ? std::strerror(errno) : message;
        z->gzclose(file);
        out.error = code == Z_BUF_ERROR ? "its compressed data ends too soon"
                                        : "its compressed data is damaged (" + cause + ")";
        return out;
    }
    z->gzclose(file);
    PsfResult font = parse_psf(bytes);
    if (!font.ok) {
        out.error = font.error;
        return out;
    }
    out.glyphs = cp437_glyphs(font.font);
    out.missing = missing_codes(out.glyphs);
    out.ok = true;
    return out;
}

} // namespace cap
