// SPDX-License-Identifier: MIT
// The window's opening size and the taps of its sharp scaling.
#include <gtest/gtest.h>
#include <string>

#include "frontend/window/window_layout.h"

namespace cap {
namespace {

struct OpeningCase {
    const char *name;
    int usable_w, usable_h;
    bool whole_only;
    int w, h;
};
void PrintTo(const OpeningCase &c, std::ostream *os) {
    *os << c.name;
}

class OpeningSize : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningSize, TheLargestWholeFactorElseTheSharpSizeThatFits) {
    const OpeningCase &c = GetParam();
    const WindowSize s = opening_size(c.usable_w, c.usable_h, c.whole_only);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, OpeningSize,
    ::testing::Values(OpeningCase{"FullHd", 1920, 1050, false, 1280, 800},
                      OpeningCase{"FourK", 3840, 2100, false, 3200, 2000},
                      // A 1366x768 laptop with a panel: no room for 2x, the sharp size.
                      OpeningCase{"Laptop", 1366, 740, false, 1120, 700},
                      OpeningCase{"LaptopWhole", 1366, 740, true, 640, 400},
                      // The title bar leaves no room for 2x at 1280x800.
                      OpeningCase{"NoRoomForTheTitleBar", 1280, 800, false, 1216, 760},
                      OpeningCase{"Tiny", 600, 400, false, 576, 360},
                      OpeningCase{"TinyWhole", 600, 400, true, 640, 400},
                      OpeningCase{"Unknown", 0, 0, false, 640, 400}),
    [](const auto &info) { return std::string(info.param.name); });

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

} // namespace
} // namespace cap
