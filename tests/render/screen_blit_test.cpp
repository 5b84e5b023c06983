// SPDX-License-Identifier: MIT
// The screen's image sent into memory as a window's pixels: the taps of sharp
// scaling, whole factors, clipping, margins and the pixel sizes.
#include "render/screen_blit.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "render/text_screen.h"

namespace cap {
namespace {

TEST(SharpTaps, InsideABlockOnePixelAcrossAnEdgeABlend) {
    // Two image pixels enlarged three times (6) and reduced to 4 window pixels.
    const auto taps = sharp_taps(2, 3, 4);
    ASSERT_EQ(taps.size(), 4u);
    EXPECT_EQ(taps[0].first, 0);
    EXPECT_EQ(taps[0].weight, 0);
    // Window pixel 1 centres at 1.75 of the enlarged image: pixels 1 and 2,
    // both still the first image pixel.
    EXPECT_EQ(taps[1].first, 0);
    EXPECT_EQ(taps[1].weight, 0);
    // Window pixel 2 centres at 3.25: enlarged pixels 3 and 4, the second image pixel.
    EXPECT_EQ(taps[2].first, 1);
    EXPECT_EQ(taps[2].weight, 0);
    EXPECT_EQ(taps[3].first, 1);
}

TEST(SharpTaps, BlendsOnlyAtTheEdgesOfTheImagesPixels) {
    // 640 columns at factor 2 reduced to 1228: every blend lies across an edge.
    const auto taps = sharp_taps(640, 2, 1228);
    ASSERT_EQ(taps.size(), 1228u);
    int blends = 0, last = 0;
    for (const ScaleTap &t : taps) {
        EXPECT_GE(t.first, last);
        EXPECT_LE(t.first, 639);
        EXPECT_GE(t.weight, 0);
        EXPECT_LT(t.weight, 256);
        if (t.weight != 0) {
            ++blends;
            EXPECT_EQ(t.second, t.first + 1);
        } else {
            EXPECT_EQ(t.second, t.first);
        }
        last = t.first;
    }
    EXPECT_EQ(taps.front().first, 0);
    EXPECT_EQ(taps.back().first, 639);
    // Far fewer blends than pixels: the picture stays sharp.
    EXPECT_GT(blends, 0);
    EXPECT_LT(blends, 1228 / 2);
}

TEST(SharpTaps, AtTheWholeSizeEveryPixelIsItsOwn) {
    const auto taps = sharp_taps(640, 2, 1280);
    for (int i = 0; i < 1280; ++i) {
        EXPECT_EQ(taps[static_cast<std::size_t>(i)].first, i / 2);
        EXPECT_EQ(taps[static_cast<std::size_t>(i)].weight, 0);
    }
}

// An area of pixels in memory, 4 bytes a pixel unless told.
struct Area {
    std::vector<std::uint8_t> bytes;
    PixelArea area;
    Area(int w, int h, int b = 4) : bytes(static_cast<std::size_t>(w * h * b), 0xee) {
        area = {bytes.data(), w, h, w * b, b};
    }
    std::uint32_t at(int x, int y) const {
        std::uint32_t p = 0;
        std::memcpy(&p, bytes.data() + static_cast<std::size_t>(y * area.pitch + x * area.bytes),
                    static_cast<std::size_t>(area.bytes));
        return p;
    }
};

// Colour numbers in a pattern every pixel of which differs from its neighbours.
std::vector<std::uint8_t> pattern() {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            image[static_cast<std::size_t>(y * kScreenWidth + x)] =
                static_cast<std::uint8_t>((x * 3 + y * 7) % 16);
    return image;
}

const std::uint32_t kPalette[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
                                    0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
                                    0xff5555, 0xff55ff, 0xffff55, 0xffffff};

struct WholeCase {
    const char *name;
    int w, h, bytes;
};

// Whole factors in every pixel size: each image pixel is a block of its
// colour, the margin the border's, nothing written outside the area.
TEST(ScreenBlit, WholeFactorsAreBlocksOfPaletteColoursInEveryPixelSize) {
    const WholeCase cases[] = {{"Double", 1300, 820, 4},
                               {"Once", 640, 400, 4},
                               {"ThreeBytes", 1290, 810, 3},
                               {"TwoBytes", 1280, 800, 2}};
    const auto image = pattern();
    for (const WholeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Area a(c.w, c.h, c.bytes);
        ScreenScaler s;
        s.place(fit_screen(c.w, c.h, true));
        const ScreenFit f = s.fit();
        const std::uint32_t mask = c.bytes == 4 ? 0xffffffffu : (1u << (8 * c.bytes)) - 1;
        s.fill_margins(a.area, 0x123456 & mask);
        const PixelRect r =
            s.blit(a.area, image.data(), kPalette, 0, kScreenWidth, 0, kScreenHeight);
        EXPECT_EQ(r.x, f.x);
        EXPECT_EQ(r.w, f.width);
        EXPECT_EQ(r.h, f.height);
        for (int y = 0; y < c.h; y += 7)
            for (int x = 0; x < c.w; x += 5) {
                const int ix = (x - f.x) / f.factor, iy = (y - f.y) / f.factor_y;
                const bool inside = x >= f.x && y >= f.y && ix < kScreenWidth && iy < kScreenHeight;
                const std::uint32_t want =
                    inside
                        ? kPalette[image[static_cast<std::size_t>(iy * kScreenWidth + ix)]] & mask
                        : 0x123456 & mask;
                ASSERT_EQ(a.at(x, y), want) << x << "," << y;
            }
    }
}

// Part of the screen: only the block of the cells asked for is written, and
// the rectangle returned is that block.
TEST(ScreenBlit, OneCellWritesItsBlockOnly) {
    const auto image = pattern();
    Area a(1280, 800);
    ScreenScaler s;
    s.place(fit_screen(1280, 800));
    const PixelRect r = s.blit(a.area, image.data(), kPalette, 8, 16, 16, 32);
    EXPECT_EQ(r.x, 16);
    EXPECT_EQ(r.y, 32);
    EXPECT_EQ(r.w, 16);
    EXPECT_EQ(r.h, 32);
    EXPECT_EQ(a.at(15, 40), 0xeeeeeeeeu);
    EXPECT_EQ(a.at(32, 40), 0xeeeeeeeeu);
    EXPECT_EQ(a.at(16, 31), 0xeeeeeeeeu);
    EXPECT_EQ(a.at(16, 32), kPalette[image[16 * kScreenWidth + 8]]);
}

// A screen larger than its window (a whole factor that does not fit): the
// part inside is drawn, nothing beyond the area's edges.
TEST(ScreenBlit, ClipsToTheArea) {
    const auto image = pattern();
    Area a(600, 380);
    ScreenScaler s;
    s.place(fit_screen(600, 380, true)); // 640x400 at -20, -10
    const PixelRect r = s.blit(a.area, image.data(), kPalette, 0, kScreenWidth, 0, kScreenHeight);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 600);
    EXPECT_EQ(r.h, 380);
    EXPECT_EQ(a.at(0, 0), kPalette[image[10 * kScreenWidth + 20]]);
    EXPECT_EQ(a.at(599, 379), kPalette[image[389 * kScreenWidth + 619]]);
}

// Sharp scaling: every pixel is its image pixel's colour or, across a block's
// edge, a blend of that and the next; the blit of part of the screen gives
// the same pixels as the whole.
TEST(ScreenBlit, SharpScalingBlendsOnlyNeighboursAndPartsMatchTheWhole) {
    const auto image = pattern();
    Area whole(1366, 768), part(1366, 768);
    ScreenScaler s;
    s.place(fit_screen(1366, 768));
    ASSERT_TRUE(s.fit().smooth);
    s.blit(whole.area, image.data(), kPalette, 0, kScreenWidth, 0, kScreenHeight);
    s.blit(part.area, image.data(), kPalette, 0, kScreenWidth, 0, kScreenHeight);
    const PixelRect r = s.blit(part.area, image.data(), kPalette, 80, 160, 32, 48);
    EXPECT_GT(r.w, 0);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ASSERT_EQ(part.at(x, y), whole.at(x, y));
    // Where neither axis crosses a block's edge the pixel is its image pixel's
    // colour exactly; elsewhere a blend, and not everywhere.
    const ScreenFit f = s.fit();
    const auto columns = sharp_taps(kScreenWidth, f.factor, f.width);
    const auto rows = sharp_taps(kScreenHeight, f.factor_y, f.height);
    long blends = 0, pure = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const ScaleTap &c = columns[static_cast<std::size_t>(x)];
            const ScaleTap &r = rows[static_cast<std::size_t>(y)];
            if (c.weight == 0 && r.weight == 0) {
                ++pure;
                ASSERT_EQ(
                    whole.at(f.x + x, f.y + y),
                    kPalette[image[static_cast<std::size_t>(r.first * kScreenWidth + c.first)]]);
            } else {
                ++blends;
            }
        }
    EXPECT_GT(blends, 0);
    EXPECT_GT(pure, 0);
}

TEST(ScreenBlit, MixWeighsEachByte) {
    EXPECT_EQ(mix_pixels(0x00000000u, 0xffffffffu, 0), 0x00000000u);
    EXPECT_EQ(mix_pixels(0x10203040u, 0x10203040u, 200), 0x10203040u);
    EXPECT_EQ(mix_pixels(0x00000000u, 0x00ff00ffu, 128), 0x007f007fu);
    EXPECT_EQ(mix_pixels(0xff000000u, 0x00000000u, 64), 0xbf000000u);
}

} // namespace
} // namespace cap
