// SPDX-License-Identifier: MIT
// The window's own keys and memory, in the real program on a private X
// server: the screenshot, the whole factors up and down, the size, place, full
// screen and aspect remembered between runs, and the frame a window manager
// puts around the window kept on the display at every screen size.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/window/console_font.h"
#include "frontend/window/window_icon.h"
#include "render/text_screen.h"
#include "x_session.h"

namespace cap::window_test {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> pngs_in(const fs::path &folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto &e : fs::directory_iterator(folder, ignored))
        if (e.path().extension() == ".png") found.push_back(e.path());
    return found;
}

bool wait_for_png(const fs::path &folder) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (pngs_in(folder).empty()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(100ms); // written whole
    return true;
}

class WindowSettings : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.running()) << x.error(); }
    XServer x;
};

// F9 saves the screen as the window shows it, 640x400 in the text mode's
// colours, in the pictures folder (else the game's folder), named with the
// date and time; the title says so; the game sees no key.
TEST_F(WindowSettings, F9SavesTheScreenAsAPicture) {
    for (bool pictures : {true, false}) {
        SCOPED_TRACE(pictures ? "in XDG_PICTURES_DIR" : "in the game's folder");
        const fs::path folder =
            fs::temp_directory_path() / ("capitolium-pictures-" + std::to_string(getpid()));
        fs::create_directories(folder);
        GameSetup setup;
        if (pictures) setup.env = {"XDG_PICTURES_DIR=" + folder.string()};
        Game g(x, setup);
        ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
        g.keys({"F9"});
        const fs::path where = pictures ? folder : g.folder();
        ASSERT_TRUE(wait_for_png(where));
        const fs::path png = pngs_in(where).front();
        EXPECT_EQ(png.filename().string().rfind("capitolium-20", 0), 0u) << png;
        EXPECT_NE(g.title().find("screenshot"), std::string::npos) << g.title();
        EXPECT_NE(g.title().find(png.filename().string()), std::string::npos) << g.title();
        const IconImage shot = read_png_icon(png.string());
        ASSERT_EQ(shot.error, "");
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 400);
        static const FontLoad font = load_console_font(kDefaultConsoleFont);
        const Frame f = g.frame();
        bool same = false;
        for (bool blink : {true, false})
            for (bool cursor : {true, false})
                same = same || render_text_screen(f.model, font.glyphs, blink, cursor) == shot.rgba;
        EXPECT_TRUE(same) << "the picture is not the screen\n" << f.dump();
        EXPECT_EQ(f.text(23, 26, 27), "(press any key to continue)");
        g.keys({"Escape"});
        EXPECT_EQ(g.wait_for_exit(), 0);
        fs::remove_all(folder);
    }
}

// Ctrl+Plus and Ctrl+Minus step through the whole factors that fit the
// display: 2x, 1x, never below; 2x again, never beyond what fits (3x does not
// on 1600x1000).
TEST_F(WindowSettings, CtrlPlusAndCtrlMinusStepThroughTheWholeFactorsThatFit) {
    Game g(x);
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    const struct {
        const char *key;
        int width, height;
    } steps[] = {{"ctrl+minus", 640, 400},       {"ctrl+minus", 640, 400},
                 {"ctrl+plus", 1280, 800},       {"ctrl+plus", 1280, 800},
                 {"ctrl+KP_Subtract", 640, 400}, {"ctrl+equal", 1280, 800}};
    EXPECT_TRUE(g.wait_for([](const Frame &f) { return f.width == 1280; }, "2x at the start"));
    for (const auto &s : steps) {
        SCOPED_TRACE(s.key);
        g.keys({s.key});
        ASSERT_TRUE(g.wait_for(
            [&](const Frame &f) { return f.width == s.width && f.height == s.height && !f.smooth; },
            std::to_string(s.width) + "x" + std::to_string(s.height)));
    }
    EXPECT_EQ(g.frame().text(23, 26, 27), "(press any key to continue)");
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
}

// Size, place, full screen and aspect come back at the next start when they
// still fit; a size that no longer fits the display gives the opening size.
// Under a window manager, which moves and frames windows as a desktop does.
TEST_F(WindowSettings, TheWindowIsRememberedWhereItStillFits) {
    WindowManager wm(x);
    if (!wm.running()) {
        if (std::getenv("CI")) FAIL() << wm.error();
        GTEST_SKIP() << wm.error();
    }
    const fs::path config =
        fs::temp_directory_path() / ("capitolium-config-" + std::to_string(getpid()));
    fs::remove_all(config);
    const GameSetup setup{.env = {"XDG_CONFIG_HOME=" + config.string()}};
    Placement was;
    {
        Game g(x, setup);
        ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
        g.keys({"shift"});
        g.resize(1000, 700); // the window manager puts it where it likes
        ASSERT_TRUE(g.wait_for([](const Frame &f) { return f.width == 1000; }, "1000x700"));
        g.keys({"F8"});
        ASSERT_TRUE(g.wait_for(
            [](const Frame &f) { return f.screen_height == 700 && f.screen_width == 933; }, "4:3"));
        std::this_thread::sleep_for(300ms); // the window manager's word on the place
        was = g.placement();
        g.keys({"Escape"});
        ASSERT_EQ(g.wait_for_exit(), 0);
    }
    const std::string remembered = read_text(config / "capitolium" / "window");
    EXPECT_EQ(remembered, "width 1000\nheight 700\nx " + std::to_string(was.x) + "\ny " +
                              std::to_string(was.y) + "\nfullscreen 0\naspect 4:3\nframe " +
                              std::to_string(was.top) + " " + std::to_string(was.left) + " " +
                              std::to_string(was.bottom) + " " + std::to_string(was.right) + "\n");
    {
        Game g(x, setup);
        ASSERT_TRUE(g.wait_for(
            [](const Frame &f) {
                return f.width == 1000 && f.height == 700 && f.screen_width == 933;
            },
            "the remembered window"));
        g.keys({"shift"});
        const Placement p = g.placement();
        EXPECT_EQ(p.x, was.x);
        EXPECT_EQ(p.y, was.y);
        g.keys({"Escape"});
        ASSERT_EQ(g.wait_for_exit(), 0);
    }
    // Too large for this display now, and full screen: the opening size, then
    // full screen.
    std::ofstream(config / "capitolium" / "window")
        << "width 3000\nheight 2000\nx 5\ny 5\nfullscreen 0\naspect 16:10\n";
    {
        Game g(x, setup);
        ASSERT_TRUE(g.wait_for([](const Frame &f) { return f.width == 1280 && f.height == 800; },
                               "the opening size"));
        g.keys({"Escape"});
        ASSERT_EQ(g.wait_for_exit(), 0);
    }
    std::ofstream(config / "capitolium" / "window")
        << "width 1000\nheight 700\nx 20\ny 60\nfullscreen 1\naspect 16:10\n";
    {
        Game g(x, setup);
        ASSERT_TRUE(g.wait_for([](const Frame &f) { return f.width == 1600 && f.height == 1000; },
                               "full screen"));
        g.keys({"Escape"});
        ASSERT_EQ(g.wait_for_exit(), 0);
    }
    // Full screen is remembered with the size and place out of it.
    const std::string after = read_text(config / "capitolium" / "window");
    EXPECT_EQ(after.substr(0, after.find("frame")),
              "width 1000\nheight 700\nx 20\ny 60\nfullscreen 1\naspect 16:10\n");
    fs::remove_all(config);
}

struct ScreenSize {
    int width, height;
};

void PrintTo(const ScreenSize &s, std::ostream *os) {
    *os << s.width << 'x' << s.height;
}

class WindowOnEveryScreen : public ::testing::TestWithParam<ScreenSize> {};

// Under a window manager the window's frame, title bar and borders lie wholly
// on the display, and its screen fills the side that limits it.
TEST_P(WindowOnEveryScreen, OpensWithItsFrameOnTheDisplay) {
    const ScreenSize s = GetParam();
    XServer x(s.width, s.height);
    ASSERT_TRUE(x.running()) << x.error();
    WindowManager wm(x);
    if (!wm.running()) {
        if (std::getenv("CI")) FAIL() << wm.error();
        GTEST_SKIP() << wm.error();
    }
    Game g(x);
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    g.keys({"shift"});
    // Once framed, the window has moved where its frame fits.
    Placement p;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    auto inside = [&] {
        p = g.placement();
        return p.top > 0 && p.x - p.left >= 0 && p.y - p.top >= 0 &&
               p.x + p.width + p.right <= s.width && p.y + p.height + p.bottom <= s.height;
    };
    while (!inside() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(inside()) << "window " << p.width << "x" << p.height << " at " << p.x << "," << p.y
                          << ", frame " << p.left << " " << p.right << " " << p.top << " "
                          << p.bottom;
    const Frame f = g.frame();
    EXPECT_TRUE(f.screen_width == f.width || f.screen_height == f.height) << f.dump();
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowOnEveryScreen,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1280, 720},
                                           ScreenSize{1920, 1080}, ScreenSize{2560, 1440}),
                         [](const auto &info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace cap::window_test
