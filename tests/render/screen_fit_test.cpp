// SPDX-License-Identifier: MIT
#include "render/screen_fit.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace cap::test {
namespace {

struct FitCase {
    const char *name;
    int area_width, area_height;
    bool whole_only;
    int factor;
    bool smooth;
    int x, y, width, height;
};

void PrintTo(const FitCase &c, std::ostream *os) {
    *os << c.name;
}

// Worked by hand: the largest 16:10 rectangle of the area, a whole factor when
// 640 x factor reaches 90 % of its width, else the next factor up reduced to it.
const FitCase kCases[] = {
    {"ExactDouble", 1280, 800, false, 2, false, 0, 0, 1280, 800},
    // 768 high limits: 1228.8 wide, floored; 640 is 52 % of it.
    {"Laptop1366x768", 1366, 768, false, 2, true, 69, 0, 1228, 768},
    {"FullHd", 1920, 1080, false, 3, true, 96, 0, 1728, 1080},
    // 3200 is 92.6 % of 3456.
    {"FourK", 3840, 2160, false, 5, false, 320, 80, 3200, 2000},
    {"OddWindow1001x777", 1001, 777, false, 2, true, 0, 76, 1001, 625},
    // A phone held upright, 390 x 844 CSS pixels at ratio 3.
    {"PhonePortrait", 1170, 2532, false, 2, true, 0, 900, 1170, 731},
    // 640 is 96.9 % of 660: the whole factor, with a small margin.
    {"JustAboveOne", 660, 420, false, 1, false, 10, 10, 640, 400},
    // Smaller than the screen: drawn once and reduced.
    {"Tiny", 300, 200, false, 1, true, 0, 6, 300, 187},
    {"WholeOnlyLaptop", 1366, 768, true, 1, false, 363, 184, 640, 400},
    {"WholeOnlyTiny", 300, 200, true, 1, false, -170, -100, 640, 400},
    {"NoArea", 0, 0, false, 1, false, 0, 0, 0, 0},
};

class ScreenFitCases : public testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitCases, PlacesTheScreen) {
    const FitCase &c = GetParam();
    const ScreenFit f = fit_screen(c.area_width, c.area_height, c.whole_only);
    EXPECT_EQ(f.factor, c.factor);
    EXPECT_EQ(f.smooth, c.smooth);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Areas, ScreenFitCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FitCase> &info) {
                             return std::string(info.param.name);
                         });

// Every area from a small phone to a large display: the screen never spills
// over, keeps its shape within a pixel, and fills at least 90 % of the side
// that limits it.
TEST(ScreenFit, FillsAndNeverSpills) {
    for (int w = 320; w <= 4000; w += 37)
        for (int h = 200; h <= 2600; h += 41) {
            const ScreenFit f = fit_screen(w, h);
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            ASSERT_GE(f.x, 0);
            ASSERT_GE(f.y, 0);
            ASSERT_LE(f.x + f.width, w);
            ASSERT_LE(f.y + f.height, h);
            ASSERT_NEAR(f.width * 10, f.height * 16, 16);
            ASSERT_TRUE(10 * f.width >= 9 * w || 10 * f.height >= 9 * h);
            ASSERT_EQ(f.smooth, f.width != 640 * f.factor);
        }
}

struct MonitorCase {
    const char *name;
    int area_width, area_height;
    int factor, factor_y;
    bool smooth;
    int x, y, width, height;
};

// Worked by hand: the largest 4:3 rectangle, each axis enlarged by the next
// whole factor up.
const MonitorCase kMonitorCases[] = {
    // 1080 high limits: 1440x1080, from 3x across (1920) and 3x down (1200).
    {"FullHd", 1920, 1080, 3, 3, true, 240, 0, 1440, 1080},
    {"Laptop1366x768", 1366, 768, 2, 2, true, 171, 0, 1024, 768},
    // Exactly 640x480: once across, 1.2 times down from 2x.
    {"Vga", 640, 480, 1, 2, true, 0, 0, 640, 480},
    // Whole on both axes: 5x across, 6x down.
    {"Whole5By6", 3200, 2400, 5, 6, false, 0, 0, 3200, 2400},
    // A tall window: its width limits.
    {"Tall", 800, 1000, 2, 2, true, 0, 200, 800, 600},
};

TEST(ScreenFit, AtTheMonitorsAspectFillsTheLimitingSide) {
    for (const MonitorCase &c : kMonitorCases) {
        SCOPED_TRACE(c.name);
        const ScreenFit f = fit_screen(c.area_width, c.area_height, false, ScreenAspect::Monitor);
        EXPECT_EQ(f.factor, c.factor);
        EXPECT_EQ(f.factor_y, c.factor_y);
        EXPECT_EQ(f.smooth, c.smooth);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
    }
    // Whole factors only keep square pixels.
    const ScreenFit whole = fit_screen(1920, 1080, true, ScreenAspect::Monitor);
    EXPECT_EQ(whole.width, 1280);
    EXPECT_EQ(whole.height, 800);
}

// Every area: 4:3 within a pixel, inside the area, filling one side whole,
// each axis reduced (never enlarged) from its whole factor.
TEST(ScreenFit, AtTheMonitorsAspectNeverSpills) {
    for (int w = 320; w <= 4000; w += 37)
        for (int h = 200; h <= 2600; h += 41) {
            const ScreenFit f = fit_screen(w, h, false, ScreenAspect::Monitor);
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            ASSERT_GE(f.x, 0);
            ASSERT_GE(f.y, 0);
            ASSERT_LE(f.x + f.width, w);
            ASSERT_LE(f.y + f.height, h);
            ASSERT_NEAR(f.width * 3, f.height * 4, 4);
            ASSERT_TRUE(f.width == w || f.height == h);
            ASSERT_GE(640 * f.factor, f.width);
            ASSERT_GE(400 * f.factor_y, f.height);
        }
}

} // namespace
} // namespace cap::test
