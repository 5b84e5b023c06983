// SPDX-License-Identifier: MIT
// The window's opening size.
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

} // namespace
} // namespace cap
