// SPDX-License-Identifier: MIT
// The 640x400 image of colour numbers sent into an area of device pixels as
// fit_screen places it: whole factors pixel for pixel, else sharp scaling
// (enlarged by whole factors, then reduced with linear filtering, so only the
// pixels across a block's edge are blends). Plain functions over memory: the
// window draws its frames with them and the tests check them without a display.
#pragma once
#include <cstdint>
#include <vector>

#include "render/screen_fit.h"

namespace cap {

// Pixels to draw into: rows of `pitch` bytes, 2, 3 or 4 bytes a pixel, each
// pixel value in its low bytes as the machine stores an integer.
struct PixelArea {
    void *pixels = nullptr;
    int width = 0, height = 0, pitch = 0, bytes = 4;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One pixel of the area, along one axis, in sharp scaling: the image pixel
// `first` and the next one `second`, blended with `weight` of 256 on the
// second. Within a block of the enlarged image both are the same pixel and
// the weight is 0: only the pixels across a block's edge are blends.
struct ScaleTap {
    int first = 0, second = 0;
    int weight = 0;
};

// The taps of `shown` pixels that show `image` pixels enlarged by `factor`
// and then reduced to `shown` with linear filtering.
std::vector<ScaleTap> sharp_taps(int image, int factor, int shown);

// Each byte of two 4-byte pixels mixed, `weight` of 256 on the second.
std::uint32_t mix_pixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight);

// Fills a rectangle of the area (clipped to it) with one pixel value.
void fill_pixels(const PixelArea &area, int x, int y, int w, int h, std::uint32_t pixel);

// Sends the screen's image into an area, placed by one ScreenFit. Sharp
// scaling blends bytes one by one: right for 4-byte pixels of 8 bits a
// channel only, so other areas are to be given whole factors.
class ScreenScaler {
  public:
    // Takes the place of the screen in the area (and the taps it needs).
    void place(const ScreenFit &fit);
    const ScreenFit &fit() const { return fit_; }
    // The area outside the screen's rectangle, in one pixel value.
    void fill_margins(const PixelArea &area, std::uint32_t pixel) const;
    // Image columns [cx0, cx1) of image rows [iy0, iy1) of `image` (640x400
    // colour numbers), each number drawn as `palette` maps it: returns the
    // area's rectangle they cover, clipped (empty when none).
    PixelRect blit(const PixelArea &area, const std::uint8_t *image,
                   const std::uint32_t palette[16], int cx0, int cx1, int iy0, int iy1);

  private:
    PixelRect blit_sharp(const PixelArea &area, const std::uint8_t *image,
                         const std::uint32_t palette[16], int cx0, int cx1, int iy0, int iy1);
    PixelRect blit_inside(const PixelArea &area, const std::uint8_t *image,
                          const std::uint32_t palette[16], int cx0, int cx1, int iy0, int iy1);
    ScreenFit fit_;
    std::vector<ScaleTap> columns_, rows_;
    std::vector<std::uint32_t> line_; // scaled scan lines in the area's pixels
};

} // namespace cap
