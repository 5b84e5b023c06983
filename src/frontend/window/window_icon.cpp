// SPDX-License-Identifier: MIT
#include "frontend/window/window_icon.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "frontend/window/zlib_library.h"

namespace cap {

namespace {

// PNG stores its numbers high byte first: 00 00 01 02 gives 258. The caller must have four bytes
// at `p`.
std::uint32_t be32(const std::uint8_t *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Picks whichever of left, above and upper left lies nearest to a + b - c; ties go to a, then b,
// as PNG demands. With a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0,
// and c is taken.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

IconImage failed(const std::string &why) {
    IconImage image;
    image.error = why;
    return image;
}

// The picture from its unpacked rows, each a filter byte and its pixels.
IconImage unfiltered(const std::vector<std::uint8_t> &raw, int width, int height, int channels) {
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    IconImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // The row above the first counts as all zeros, so filters 2 to 4 need no special case for y =
    // 0.
    std::vector<std::uint8_t> row(stride), above(stride, 0);
    for (int y = 0; y < height; ++y) {
        // Each packed row is stride + 1 bytes, the filter byte first; `raw` must hold height such
        // rows, which read_png_icon makes sure of.
        const std::uint8_t *line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
        const int filter = line[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // The left neighbour is the same channel one pixel back, already decoded in this row;
            // the first pixel has none and takes 0.
            const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
            const int b = above[i];
            const int c = i >= static_cast<std::size_t>(channels) ? above[i - channels] : 0;
            const int x = line[1 + i];
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paeth(a, b, c)
                                                : 0;
            if (filter > 4) return failed("an unknown filter");
            // The sum wraps at 256, as the filters are defined: 200 + 100 is stored as 44.
            row[i] = static_cast<std::uint8_t>(x + predicted);
        }
        for (int px = 0; px < width; ++px) {
            std::uint8_t *out = &image.rgba[(static_cast<std::size_t>(y) * width + px) * 4];
            const std::uint8_t *p = &row[static_cast<std::size_t>(px) * channels];
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = channels == 4 ? p[3] : 255;
        }
        // The next row predicts from decoded bytes, so this copy waits until the whole row is
        // done.
        above = row;
    }
    return image;
}

} // namespace

// Walks the chunks, gathering the header and the packed pixels, then unpacks them in one go and
// hands the rows to unfiltered. Any failure comes back as an image with `error` set and no pixels.
IconImage read_png_icon(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed("cannot be read");
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return failed("no PNG");
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> packed;
    // A chunk is 12 bytes beside its data: length, type and a closing checksum of four each. The
    // checksum is stepped over, not compared.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = be32(&file[at]);
        // The loop's condition keeps this subtraction from going below zero; adding `length` to
        // `at` first is not needed.
        if (length > file.size() - at - 12) return failed("a chunk is cut short");
        const std::uint8_t *data = &file[at + 8];
        const std::string type(reinterpret_cast<const char *>(&file[at + 4]), 4);
        if (type == "IHDR" && length >= 13) {
            // A size too big for int turns negative and is refused below; the limit of 1024 also
            // keeps the buffers to a few megabytes.
            width = static_cast<int>(be32(data));
            height = static_cast<int>(be32(data + 4));
            const int depth = data[8], colour = data[9], interlace = data[12];
            channels = colour == 6 ? 4 : colour == 2 ? 3 : 0;
            if (depth != 8 || channels == 0 || interlace != 0 || width <= 0 || height <= 0 ||
                width > 1024 || height > 1024)
                return failed("not 8-bit RGB or RGBA, or not a small picture");
        } else if (type == "IDAT") {
            // The pixels may be split over several IDAT chunks, which together form a single zlib
            // stream.
            packed.insert(packed.end(), data, data + length);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + length;
    }
    if (channels == 0) return failed("no header");
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(height));
    const ZlibFunctions *z = zlib_functions();
    if (z == nullptr) return failed(std::string("zlib (") + kZlibLibrary + ") cannot be loaded");
    // Room going in, bytes written coming out: a stream that is too long fails, and one that is
    // too short shows in the comparison.
    uLongf size = raw.size();
    if (z->uncompress(raw.data(), &size, packed.data(), packed.size()) != Z_OK ||
        size != raw.size())
        return failed("its pixels cannot be unpacked");
    return unfiltered(raw, width, height, channels);
}

std::string window_icon_path(const std::string &program) {
    const std::size_t slash = program.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
    const std::string candidates[] = {folder + "/icons/64x64/capitolium.png",
                                      folder + "/../share/icons/hicolor/64x64/apps/capitolium.png"};
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file will do; the first candidate found
    // wins.
    for (const std::string &c : candidates)
        if (stat(c.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return c;
    return "";
}

} // namespace cap
