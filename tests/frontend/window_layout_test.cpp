// SPDX-License-Identifier: MIT
// The window's opening size and place, what it remembers, and where its
// screenshots go and how they are written.
#include <gtest/gtest.h>
#include <string>

#include "render/text_screen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "frontend/window/screenshot.h"
#include "frontend/window/window_icon.h"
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

// A 1366x768 laptop with no panel: the frame guessed leaves 1350x720, and a
// window of the opening size lies with its whole frame on the display.
TEST(WindowPlace, TheFrameNeverLeavesTheDisplay) {
    const WindowPlace usable{0, 0, 1366, 768};
    const WindowPlace p = opening_place({}, usable, false, ScreenAspect::Square);
    EXPECT_EQ(p.width, 1152);
    EXPECT_EQ(p.height, 720);
    EXPECT_GE(p.y - kFrameGuess.top, 0);
    EXPECT_LE(p.y + p.height + kFrameGuess.bottom, 768);
    EXPECT_GE(p.x - kFrameGuess.left, 0);
    EXPECT_LE(p.x + p.width + kFrameGuess.right, 1366);
    // Every display from small to large, both aspects.
    for (int w = 800; w <= 3840; w += 97)
        for (int h = 600; h <= 2160; h += 83)
            for (ScreenAspect a : {ScreenAspect::Square, ScreenAspect::Monitor}) {
                const WindowPlace q = opening_place({}, {0, 0, w, h}, false, a);
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
                ASSERT_GE(q.x - kFrameGuess.left, 0);
                ASSERT_GE(q.y - kFrameGuess.top, 0);
                ASSERT_LE(q.x + q.width + kFrameGuess.right, w);
                ASSERT_LE(q.y + q.height + kFrameGuess.bottom, h);
            }
}

TEST(WindowPlace, AWindowIsKeptInsideItsRoom) {
    const WindowPlace room{10, 40, 1000, 700};
    const int far_x = 900, far_y = -5;
    const WindowPlace p = place_window(room, 640, 400, &far_x, &far_y);
    EXPECT_EQ(p.x, 370); // its right edge on the room's
    EXPECT_EQ(p.y, 40);
    const WindowPlace centred = place_window(room, 640, 400);
    EXPECT_EQ(centred.x, 190);
    EXPECT_EQ(centred.y, 190);
    // Larger than the room: its top left stays inside.
    const WindowPlace big = place_window(room, 1200, 800);
    EXPECT_EQ(big.x, 10);
    EXPECT_EQ(big.y, 40);
}

TEST(WindowMemoryFile, ReadsWhatItWrites) {
    WindowMemory m;
    m.known = m.has_place = true;
    m.x = -20;
    m.y = 33;
    m.width = 1000;
    m.height = 700;
    m.fullscreen = true;
    m.aspect = ScreenAspect::Monitor;
    m.frame = {20, 1, 2, 3};
    const std::string text = format_window_memory(m);
    EXPECT_EQ(text,
              "width 1000\nheight 700\nx -20\ny 33\nfullscreen 1\naspect 4:3\nframe 20 1 2 3\n");
    const WindowMemory back = parse_window_memory(text);
    EXPECT_TRUE(back.known);
    EXPECT_TRUE(back.has_place);
    EXPECT_EQ(back.x, -20);
    EXPECT_EQ(back.y, 33);
    EXPECT_EQ(back.width, 1000);
    EXPECT_EQ(back.height, 700);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.aspect, ScreenAspect::Monitor);
    EXPECT_EQ(back.frame.top, 20);
    EXPECT_EQ(back.frame.right, 3);
}

TEST(WindowMemoryFile, DamagedValuesAreLeftOut) {
    const struct {
        const char *text;
        bool known, has_place;
    } cases[] = {
        {"", false, false},
        {"width 1000\n", false, false},
        {"width 1000\nheight 0\n", false, false},
        {"width abc\nheight 700\n", false, false},
        {"width 99999999999\nheight 700\n", false, false},
        {"width 1000\nheight 700\nx 5\n", true, false},
        {"height 700 width 1000 y 1 x 2 colour red", true, true},
        {"width 1000\nheight 700\nframe 1 2\n", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const WindowMemory m = parse_window_memory(c.text);
        EXPECT_EQ(m.known, c.known);
        EXPECT_EQ(m.has_place, c.has_place);
        EXPECT_FALSE(m.fullscreen);
        EXPECT_EQ(m.aspect, ScreenAspect::Square);
    }
    // A frame cut short is the guess.
    EXPECT_EQ(parse_window_memory("frame 1 2\n").frame.top, kFrameGuess.top);
}

TEST(WindowMemoryFile, ARememberedWindowOpensWhereItWasWhenItStillFits) {
    const WindowPlace usable{0, 0, 1600, 1000};
    WindowMemory m = parse_window_memory("width 1000\nheight 700\nx 100\ny 80\nframe 20 1 1 1\n");
    WindowPlace p = opening_place(m, usable, false, ScreenAspect::Square);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 80);
    EXPECT_EQ(p.width, 1000);
    // Off the display now (a smaller one): centred.
    m.x = 900;
    p = opening_place(m, usable, false, ScreenAspect::Square);
    EXPECT_EQ(p.x, 1 + (1598 - 1000) / 2);
    // Too large: the opening size.
    m.width = 2000;
    p = opening_place(m, usable, false, ScreenAspect::Square);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 800);
}

TEST(Screenshot, GoesToThePicturesFolderElseTheGamesFolder) {
    namespace fs = std::filesystem;
    const fs::path home =
        fs::temp_directory_path() / ("capitolium-home-" + std::to_string(getpid()));
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Bilder");
    const std::string h = home.string();
    EXPECT_EQ(pictures_folder(nullptr, nullptr, h.c_str(), "/game"), "/game");
    std::ofstream(home / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(pictures_folder(nullptr, nullptr, h.c_str(), "/game"), h + "/Bilder");
    // The variable comes first; a folder that does not exist is none.
    EXPECT_EQ(pictures_folder(h.c_str(), nullptr, h.c_str(), "/game"), h);
    EXPECT_EQ(pictures_folder("/nonexistent", "/nonexistent", nullptr, "/game"), "/game");
    EXPECT_EQ(pictures_folder("relative", nullptr, nullptr, "/game"), "/game");
    fs::remove_all(home);
}

TEST(Screenshot, IsAPngOfTheScreenNamedWithTheTimeNeverOverAnother) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("capitolium-shots-" + std::to_string(getpid()));
    fs::create_directories(folder);
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1799000000; // 2027-01-03 18:13:20 UTC
    EXPECT_EQ(screenshot_name(when), "capitolium-2027-01-03-181320.png");
    std::vector<std::uint8_t> image(640 * 400);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i % 16);
    std::string error;
    const std::string first = save_screenshot(image, folder.string(), when, error);
    const std::string second = save_screenshot(image, folder.string(), when, error);
    EXPECT_EQ(first, (folder / "capitolium-2027-01-03-181320.png").string()) << error;
    EXPECT_EQ(second, (folder / "capitolium-2027-01-03-181320-2.png").string()) << error;
    const IconImage read = read_png_icon(first);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.width, 640);
    ASSERT_EQ(read.height, 400);
    for (std::size_t i = 0; i < image.size(); i += 37) {
        const Rgb c = text_colour(image[i]);
        ASSERT_EQ(read.rgba[i * 4], c.r);
        ASSERT_EQ(read.rgba[i * 4 + 1], c.g);
        ASSERT_EQ(read.rgba[i * 4 + 2], c.b);
    }
    // A folder that cannot be written: no file, and why.
    EXPECT_EQ(save_screenshot(image, "/nonexistent", when, error), "");
    EXPECT_NE(error.find("/nonexistent"), std::string::npos) << error;
    fs::remove_all(folder);
}

} // namespace
} // namespace cap
