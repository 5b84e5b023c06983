// SPDX-License-Identifier: MIT
#include "render/screen_blit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "render/text_screen.h"

namespace cap {

namespace {

// Turns rows of colour numbers into device pixels, by repeating each pixel a whole number of times
// or by blending neighbours. ScreenScaler::place stores the fit and builds the taps, and must run
// before blit, which reads them. Then blit takes blit_sharp for a smooth fit, blit_inside for
// 4-byte pixels that need no clipping, and otherwise its own clipped loop. The sharp and clipped
// paths share line_ as scratch space and overwrite it on each call.
std::uint8_t *row_of(const PixelArea &area, int y) {
    return static_cast<std::uint8_t *>(area.pixels) + static_cast<std::ptrdiff_t>(y) * area.pitch;
}

// Copying bytes, not writing through a wider pointer, leaves the next pixel alone and needs no
// alignment for 2- or 3-byte pixels.
void store(std::uint8_t *to, std::uint32_t pixel, int bytes) {
    std::memcpy(to, &pixel, static_cast<std::size_t>(bytes)); // the low bytes
}

// One image row's pixels [cx0, cx1), each `K` times across, into `out`.
template <int K>
void scale_across(const std::uint8_t *src, const std::uint32_t *palette, int cx0, int cx1,
                  std::uint32_t *out) {
    // The output moves K entries per image pixel, so it needs room for (cx1 - cx0) * K of them.
    for (int sx = cx0; sx < cx1; ++sx, out += K) {
        const std::uint32_t pixel = palette[src[sx]];
        for (int i = 0; i < K; ++i) out[i] = pixel;
    }
}

// The same for any factor, the common ones unrolled by the compiler.
void scale_across(const std::uint8_t *src, const std::uint32_t *palette, int cx0, int cx1, int k,
                  std::uint32_t *out) {
    switch (k) {
    case 1:
        return scale_across<1>(src, palette, cx0, cx1, out);
    case 2:
        return scale_across<2>(src, palette, cx0, cx1, out);
    case 3:
        return scale_across<3>(src, palette, cx0, cx1, out);
    case 4:
        return scale_across<4>(src, palette, cx0, cx1, out);
    case 5:
        return scale_across<5>(src, palette, cx0, cx1, out);
    default:
        for (int sx = cx0; sx < cx1; ++sx, out += k) std::fill_n(out, k, palette[src[sx]]);
    }
}

// The image holds one byte a pixel and its rows follow each other without padding.
const std::uint8_t *image_row(const std::uint8_t *image, int iy) {
    return image + static_cast<std::size_t>(iy) * kScreenWidth;
}

} // namespace

// For example, 640 image pixels at factor 2 shown as 800 make steps of 1.6 enlarged pixels. Pixel
// 0 has its centre at 0.3, between enlarged pixels 0 and 1, both image pixel 0, so its weight is
// 0. Pixel 1 has its centre at 1.9, between enlarged pixels 1 and 2, which are image pixels 0 and
// 1, so its weight is 230.
std::vector<ScaleTap> sharp_taps(int image, int factor, int shown) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(0, shown)));
    const long long enlarged = static_cast<long long>(image) * factor;
    for (int i = 0; i < shown; ++i) {
        // The centre of pixel i in the enlarged image's pixels.
        const double at = (i + 0.5) * static_cast<double>(enlarged) / shown - 0.5;
        long long a = static_cast<long long>(std::floor(at));
        double fraction = at - static_cast<double>(a);
        // A centre lies left of the first pixel only when more pixels are shown than the enlarged
        // image has: 2 shown as 4 starts at -0.25.
        if (a < 0) {
            a = 0;
            fraction = 0;
        }
        // The last enlarged pixel has no right neighbour and is paired with itself.
        const long long b = std::min(a + 1, enlarged - 1);
        ScaleTap &t = taps[static_cast<std::size_t>(i)];
        t.first = static_cast<int>(std::min(a, enlarged - 1) / factor);
        t.second = static_cast<int>(b / factor);
        t.weight = t.first == t.second ? 0 : static_cast<int>(std::lround(fraction * 256));
        if (t.weight == 0) t.second = t.first;
        // A fraction just under 1 can round to 256, which is the second pixel alone. Stored as a
        // plain copy, it leaves weights of 0 to 255, and blit_sharp can take 0 to mean that no
        // blend is needed.
        if (t.weight == 256) {
            t.first = t.second;
            t.weight = 0;
        }
    }
    return taps;
}

// Two bytes share each multiplication, 16 bits apart. As the two weights add up to 256, a lane
// reaches at most 255 * 256 = 65280 and cannot carry into the next. The weight must therefore stay
// within 0 to 256. Fractions are dropped: 0 and 255 at weight 128 give 127.
std::uint32_t mix_pixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t even = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight) >> 8);
    const std::uint32_t odd =
        ((((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight) >> 8);
    return (even & 0x00ff00ffu) | ((odd & 0x00ff00ffu) << 8);
}

void fill_pixels(const PixelArea &area, int x, int y, int w, int h, std::uint32_t pixel) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(area.width, x + w), y1 = std::min(area.height, y + h);
    // Also catches a zero or negative width, which fill_margins can pass; an empty height simply
    // ends the row loop at once.
    if (x1 <= x0) return;
    for (int yy = y0; yy < y1; ++yy) {
        std::uint8_t *row = row_of(area, yy);
        if (area.bytes == 4) {
            std::fill_n(reinterpret_cast<std::uint32_t *>(row) + x0, x1 - x0, pixel);
        } else {
            for (int xx = x0; xx < x1; ++xx) store(row + xx * area.bytes, pixel, area.bytes);
        }
    }
}

void ScreenScaler::place(const ScreenFit &fit) {
    fit_ = fit;
    // Cleared first, so that a whole-factor fit keeps no taps of an earlier smooth one.
    columns_.clear();
    rows_.clear();
    if (fit.smooth) {
        columns_ = sharp_taps(kScreenWidth, fit.factor, fit.width);
        rows_ = sharp_taps(kScreenHeight, fit.factor_y, fit.height);
    }
}

// The top and bottom bands take the full width and the side bands only the screen's height, so
// they do not overlap. A screen larger than the area gives bands of negative size, which paint
// nothing: 640 pixels centred in 600 have x = -20 and a right band of width -20.
void ScreenScaler::fill_margins(const PixelArea &area, std::uint32_t pixel) const {
    const ScreenFit &f = fit_;
    fill_pixels(area, 0, 0, area.width, f.y, pixel);
    fill_pixels(area, 0, f.y + f.height, area.width, area.height - f.y - f.height, pixel);
    fill_pixels(area, 0, f.y, f.x, f.height, pixel);
    fill_pixels(area, f.x + f.width, f.y, area.width - f.x - f.width, f.height, pixel);
}

// Sharp scaling of image columns [cx0, cx1) of image rows [iy0, iy1): the
// pixels whose blends read them, clipped to the area. Each image row is scaled
// across once, into one of two lines kept (the area's rows go down the
// image), and the area's rows are those lines or a blend of two.
PixelRect ScreenScaler::blit_sharp(const PixelArea &area, const std::uint8_t *image,
                                   const std::uint32_t palette[16], int cx0, int cx1, int iy0,
                                   int iy1) {
    const ScreenFit &f = fit_;
    // One pixel more each side: its blend reaches into the area.
    const auto first_out = [](int image_at, int shown, int length) {
        return static_cast<int>(static_cast<long long>(image_at) * shown / length) - 1;
    };
    // The ox and oy ranges count from the screen rectangle's corner, as the taps do; -f.x and -f.y
    // are where the area begins in them.
    const int ox0 = std::max({0, first_out(cx0, f.width, kScreenWidth), -f.x});
    // The 3 makes up for the 1 that first_out takes off and adds two pixels past the end. With 640
    // shown as 800, image columns 8 to 15 give output columns 9 to 21.
    const int ox1 =
        std::min({f.width, first_out(cx1, f.width, kScreenWidth) + 3, area.width - f.x});
    const int oy0 = std::max({0, first_out(iy0, f.height, kScreenHeight), -f.y});
    const int oy1 =
        std::min({f.height, first_out(iy1, f.height, kScreenHeight) + 3, area.height - f.y});
    if (ox1 <= ox0 || oy1 <= oy0) return {};
    const auto n = static_cast<std::size_t>(ox1 - ox0);
    line_.resize(2 * n);
    // Taken after the resize, which may move the storage.
    std::uint32_t *lines[2] = {line_.data(), line_.data() + n};
    int line_row[2] = {-1, -1};
    const auto across = [&](int iy) -> const std::uint32_t * {
        for (int i = 0; i < 2; ++i)
            if (line_row[i] == iy) return lines[i];
        // Tap rows never go back up, so the row dropped is finished with. With rows 4 and 5 held,
        // asking for 6 replaces 4, and the pointer to row 5 that the blend uses as its upper line
        // stays valid.
        const int i = line_row[0] < line_row[1] ? 0 : 1; // the row further up goes
        line_row[i] = iy;
        const std::uint8_t *src = image_row(image, iy);
        const ScaleTap *tap = columns_.data() + ox0;
        std::uint32_t *out = lines[i];
        for (std::size_t x = 0; x < n; ++x, ++tap) {
            std::uint32_t pixel = palette[src[tap->first]];
            if (tap->weight != 0) pixel = mix_pixels(pixel, palette[src[tap->second]], tap->weight);
            out[x] = pixel;
        }
        return out;
    };
    for (int oy = oy0; oy < oy1; ++oy) {
        const ScaleTap &r = rows_[static_cast<std::size_t>(oy)];
        auto *out = reinterpret_cast<std::uint32_t *>(row_of(area, f.y + oy)) + f.x + ox0;
        const std::uint32_t *upper = across(r.first);
        if (r.weight == 0) {
            std::memcpy(out, upper, n * 4);
            continue;
        }
        const std::uint32_t *lower = across(r.second);
        const auto weight = static_cast<std::uint32_t>(r.weight);
        // Mixing two equal pixels gives the same pixel, so the comparison only saves work.
        for (std::size_t x = 0; x < n; ++x)
            out[x] = upper[x] == lower[x] ? upper[x] : mix_pixels(upper[x], lower[x], weight);
    }
    return {f.x + ox0, f.y + oy0, ox1 - ox0, oy1 - oy0};
}

// The common case of whole factors: 4-byte pixels and the rectangle inside
// the area. Each image row is scaled across straight into the area's first
// row of it and copied to the others.
PixelRect ScreenScaler::blit_inside(const PixelArea &area, const std::uint8_t *image,
                                    const std::uint32_t palette[16], int cx0, int cx1, int iy0,
                                    int iy1) {
    const int kx = fit_.factor, ky = fit_.factor_y;
    const int x0 = fit_.x + cx0 * kx;
    const auto n = static_cast<std::size_t>(cx1 - cx0) * static_cast<std::size_t>(kx);
    for (int iy = iy0; iy < iy1; ++iy) {
        std::uint8_t *first = row_of(area, fit_.y + iy * ky);
        scale_across(image_row(image, iy), palette, cx0, cx1, kx,
                     reinterpret_cast<std::uint32_t *>(first) + x0);
        // Starts at 1 because row 0 of the block is already drawn. The copy covers only the
        // blitted columns and leaves the rest of each row untouched.
        for (int r = 1; r < ky; ++r)
            std::memcpy(first + static_cast<std::ptrdiff_t>(r) * area.pitch + x0 * 4,
                        first + x0 * 4, n * 4);
    }
    return {x0, fit_.y + iy0 * ky, static_cast<int>(n), (iy1 - iy0) * ky};
}

PixelRect ScreenScaler::blit(const PixelArea &area, const std::uint8_t *image,
                             const std::uint32_t palette[16], int cx0, int cx1, int iy0, int iy1) {
    if (fit_.smooth) return blit_sharp(area, image, palette, cx0, cx1, iy0, iy1);
    const int kx = fit_.factor, ky = fit_.factor_y;
    const int wx0 = fit_.x + cx0 * kx;
    const int x0 = std::max(0, wx0), x1 = std::min(area.width, fit_.x + cx1 * kx);
    if (x1 <= x0) return {};
    // All four edges must be unclipped, since blit_inside writes without any bounds test.
    if (area.bytes == 4 && x0 == wx0 && x1 == fit_.x + cx1 * kx && fit_.y + iy0 * ky >= 0 &&
        fit_.y + iy1 * ky <= area.height)
        return blit_inside(area, image, palette, cx0, cx1, iy0, iy1);
    // The whole scaled line, of which the area shows [x0, x1).
    line_.resize(static_cast<std::size_t>((cx1 - cx0) * kx));
    // Skips the part cut off at the left: with wx0 = -20 and x0 = 0 the visible pixels start at
    // entry 20.
    const std::uint32_t *shown = line_.data() + (x0 - wx0);
    // Starts as an inverted range, so bottom stays at or below top when no row lands in the area,
    // and the result is then the empty rectangle.
    int top = area.height, bottom = 0;
    for (int iy = iy0; iy < iy1; ++iy) {
        scale_across(image_row(image, iy), palette, cx0, cx1, kx, line_.data());
        for (int r = 0; r < ky; ++r) {
            const int y = fit_.y + iy * ky + r;
            if (y < 0 || y >= area.height) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
            std::uint8_t *row = row_of(area, y);
            if (area.bytes == 4) {
                std::memcpy(row + x0 * 4, shown, static_cast<std::size_t>(x1 - x0) * 4);
            } else {
                for (int x = x0; x < x1; ++x)
                    store(row + x * area.bytes, shown[x - x0], area.bytes);
            }
        }
    }
    if (bottom <= top) return {};
    return {x0, top, x1 - x0, bottom - top};
}

} // namespace cap
