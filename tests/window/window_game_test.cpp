// SPDX-License-Identifier: MIT
// The real program in its window on a private X server: played from the title
// to the year menu of year 2 with keys through the X server, the window's
// pixels compared with the renderer's image of the screen model it showed,
// resizing, full screen, and the ways out.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "frontend/window/console_font.h"
#include "render/text_screen.h"
#include "x_session.h"

namespace cap::window_test {
namespace {

namespace fs = std::filesystem;

const Glyphs &font() {
    static const FontLoad f = load_console_font(kDefaultConsoleFont);
    EXPECT_TRUE(f.ok) << f.error;
    return f.glyphs;
}

// Pixels of the screenshot that differ from what the frame's model looks
// like in the given phases: the text screen scaled and placed as the frame
// says, the rest of the window in the border colour.
long wrong_pixels(const Image &shot, const Frame &f, bool blink, bool cursor) {
    const std::vector<std::uint8_t> image = render_text_screen(f.model, font(), blink, cursor);
    const Rgb border = border_colour(f.model);
    long wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint8_t *p = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
            const int sx = x - f.x, sy = y - f.y;
            Rgb want = border;
            if (sx >= 0 && sy >= 0 && sx < kScreenWidth * f.scale && sy < kScreenHeight * f.scale) {
                const std::uint8_t *q =
                    &image[(static_cast<std::size_t>(sy / f.scale) * kScreenWidth + sx / f.scale) *
                           4];
                want = {q[0], q[1], q[2]};
            }
            if (p[0] != want.r || p[1] != want.g || p[2] != want.b) ++wrong;
        }
    return wrong;
}

// The window shows the latest frame exactly (in one of the blink phases: the
// screenshot may fall either side of an edge). Returns the screenshot.
Image expect_window_shows_frame(Game &g) {
    const Frame f = g.frame();
    const Image shot = g.screenshot();
    EXPECT_EQ(shot.width, f.width);
    EXPECT_EQ(shot.height, f.height);
    EXPECT_EQ(g.frame().model.cells[0][0], f.model.cells[0][0]);
    long best = -1;
    for (bool blink : {true, false})
        for (bool cursor : {true, false}) {
            const long w = wrong_pixels(shot, f, blink, cursor);
            if (best < 0 || w < best) best = w;
        }
    EXPECT_EQ(best, 0) << "pixels differ from the renderer's image of\n" << f.dump();
    return shot;
}

bool shows(const Frame &f, const std::string &text) {
    for (int r = 1; r <= kRows; ++r)
        if (f.text(r, 1, kCols).find(text) != std::string::npos) return true;
    return false;
}

// Keys for the screen now shown, then a wait until the screen is another.
void answer(Game &g, const std::vector<std::string> &keys) {
    const Frame before = g.frame();
    g.keys(keys);
    g.wait_for(
        [&](const Frame &f) {
            return std::memcmp(f.model.cells, before.model.cells, sizeof f.model.cells) != 0;
        },
        "a change after the keys");
}

bool reach_year_menu(Game &g) {
    if (!g.wait_for_text(23, 26, "(press any key to continue)")) return false;
    answer(g, {"space"});
    if (!g.wait_for_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ")) return false;
    answer(g, {"n"});
    if (!g.wait_for_text(17, 24, "  ENTER 1 OR 2")) return false;
    g.keys({"2"});
    return g.wait_for_text(23, 30, "ENTER SELECTION ?");
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.running()) << x.error();
        ASSERT_TRUE(fs::exists(kDefaultConsoleFont)) << "console-data is not installed";
    }
    XServer x;
};

using WindowPlay = WindowTest;

TEST_F(WindowPlay, FromTheTitleToTheYearMenuOfYearTwoPixelByPixel) {
    Game g(x);
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    Frame f = g.frame();
    // Opened at twice the size where the display has room: 1280x800 on 1600x1000.
    EXPECT_EQ(f.scale, 2);
    EXPECT_EQ(f.width, 1280);
    EXPECT_EQ(f.height, 800);
    g.keys({"shift"}); // makes sure the window is found before the first screenshot
    expect_window_shows_frame(g);

    ASSERT_TRUE(reach_year_menu(g));
    ASSERT_TRUE(g.wait_for_text(17, 10, "4. ADVANCE TO YEAR  2"));
    expect_window_shows_frame(g);

    answer(g, {"4", "Return"});
    ASSERT_TRUE(g.wait_for_text(2, 2, "FORTUNET"));
    // The FORTUNET, perhaps a wager, the year end and a review: whatever the
    // draws bring, until the year menu of year 2.
    for (int step = 0; step < 12; ++step) {
        ASSERT_TRUE(g.wait_for(
            [](const Frame &f) {
                return shows(f, "PLACE WAGER (Y/N) ?") || shows(f, "PRESS ANY KEY") ||
                       shows(f, "SELL AN INVESTMENT (Y/N) ?") || shows(f, "ENTER SELECTION ?");
            },
            "a prompt"));
        f = g.frame();
        if (shows(f, "ENTER SELECTION ?")) break;
        if (shows(f, "PRESS ANY KEY"))
            answer(g, {"space"});
        else
            answer(g, {"n", "Return"});
    }
    ASSERT_TRUE(g.wait_for_text(17, 10, "4. ADVANCE TO YEAR  3"));
    const Image shot = expect_window_shows_frame(g);
    EXPECT_TRUE(write_png(fs::path(CAPITOLIUM_SCREENSHOTS) / "window-year-2.png", shot));

    // Esc at the year menu ends the game without saving.
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
    EXPECT_FALSE(fs::exists(g.folder() / "CAPI.DAT"));
}

using Window = WindowTest;

TEST_F(Window, ScalesByWholeFactorsCentredWithTheBorderAround) {
    Game g(x);
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    g.keys({"shift"});
    const struct {
        int w, h, scale, x, y;
    } sizes[] = {{1600, 1000, 2, 160, 100}, {700, 450, 1, 30, 25}, {1300, 1000, 2, 10, 100}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        g.resize(s.w, s.h);
        ASSERT_TRUE(g.wait_for([&](const Frame &f) { return f.width == s.w && f.height == s.h; },
                               "the new size"));
        const Frame f = g.frame();
        EXPECT_EQ(f.scale, s.scale);
        EXPECT_EQ(f.x, s.x);
        EXPECT_EQ(f.y, s.y);
        const Image shot = expect_window_shows_frame(g);
        // The title's blue border in the margin.
        ASSERT_FALSE(shot.rgb.empty());
        EXPECT_EQ(shot.rgb[0], 0);
        EXPECT_EQ(shot.rgb[1], 0);
        EXPECT_EQ(shot.rgb[2], 170);
    }
}

// Full screen is the window manager's to grant, and this X server runs none:
// the test checks that the window takes the whole display's size for it, and
// that neither key reaches the game.
TEST_F(Window, F11AndAltEnterAskForTheFullScreen) {
    for (const char *key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        Game g(x);
        ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
        g.keys({"shift"});
        g.keys({key});
        ASSERT_TRUE(g.wait_for([](const Frame &f) { return f.width == 1600 && f.height == 1000; },
                               "the size of the display"));
        const Frame f = g.frame();
        EXPECT_EQ(f.x, 160);
        EXPECT_EQ(f.y, 100);
        EXPECT_EQ(f.text(23, 26, 27), "(press any key to continue)");
    }
}

using WindowLeaving = WindowTest;

TEST_F(WindowLeaving, ClosingTheWindowEndsAsEscDoes) {
    Game g(x);
    ASSERT_TRUE(reach_year_menu(g));
    g.keys({"shift"});
    g.close_window();
    EXPECT_EQ(g.wait_for_exit(), 0);
    EXPECT_FALSE(fs::exists(g.folder() / "CAPI.DAT"));
    EXPECT_EQ(g.stderr_text(), "");
}

TEST_F(WindowLeaving, SixSavesAndEnds) {
    Game g(x);
    ASSERT_TRUE(reach_year_menu(g));
    g.keys({"6", "Return"});
    EXPECT_EQ(g.wait_for_exit(), 0);
    EXPECT_TRUE(fs::exists(g.folder() / "CAPI.DAT"));
}

TEST_F(WindowLeaving, AltKeysAndFunctionKeysAreNoEsc) {
    Game g(x);
    ASSERT_TRUE(reach_year_menu(g));
    g.keys({"alt+x", "F1", "Up", "ctrl+a"});
    g.keys({"Escape"});
    // Only the Esc ended it.
    EXPECT_EQ(g.wait_for_exit(), 0) << g.stderr_text();
}

struct CtrlCPlace {
    const char *name;
    bool at_year_menu; // else at the title's key wait
};

void PrintTo(const CtrlCPlace &p, std::ostream *os) {
    *os << p.name;
}

class WindowCtrlC : public WindowTest, public ::testing::WithParamInterface<CtrlCPlace> {};

// Ctrl-C ends the game as in the terminal: nothing saved, the status of SIGINT.
TEST_P(WindowCtrlC, EndsTheGameWithoutSaving) {
    Game g(x);
    if (GetParam().at_year_menu)
        ASSERT_TRUE(reach_year_menu(g));
    else
        ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    g.keys({"ctrl+c"});
    EXPECT_EQ(g.wait_for_exit(), 128 + SIGINT) << g.stderr_text();
    EXPECT_FALSE(fs::exists(g.folder() / "CAPI.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Window, WindowCtrlC,
                         ::testing::Values(CtrlCPlace{"AtTheTitle", false},
                                           CtrlCPlace{"AtTheYearMenu", true}),
                         [](const auto &info) { return std::string(info.param.name); });

class WindowStopSignals : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowStopSignals, EndTheGameWithoutSaving) {
    Game g(x);
    ASSERT_TRUE(reach_year_menu(g));
    g.signal(GetParam());
    EXPECT_EQ(g.wait_for_exit(), 128 + GetParam());
    EXPECT_FALSE(fs::exists(g.folder() / "CAPI.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowStopSignals,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGXCPU),
                         [](const auto &info) {
                             return std::string("SIG") + sigabbrev_np(info.param);
                         });

using WindowStart = WindowTest;

TEST_F(WindowStart, WithNoOptionAndNoTerminalTheWindowOpens) {
    Game g(x, {.args = {}});
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
}

TEST_F(WindowStart, NoWindowGivesOneLineAndStatusOne) {
    fs::path bad = fs::temp_directory_path() / ("capitolium-bad-font-" + std::to_string(getpid()));
    std::ofstream(bad) << "not a font";
    const struct {
        const char *what;
        GameSetup setup;
        std::string message;
    } cases[] = {
        {"no display",
         {.with_display = false},
         "capitolium: cannot open the window: no display is set (DISPLAY and WAYLAND_DISPLAY are "
         "empty)\n"},
        {"a display nobody serves",
         {.env = {"DISPLAY=:4999"}, .with_display = false},
         "capitolium: cannot open the window: no display can be opened"},
        {"a damaged font",
         {.env = {"CAPITOLIUM_FONT=" + bad.string()}},
         "capitolium: cannot open the window: the font " + bad.string() +
             " cannot be used: it is not a PSF console font\n"},
        {"a missing font",
         {.env = {"CAPITOLIUM_FONT=/nonexistent/font.psf.gz"}},
         "capitolium: cannot open the window: the font /nonexistent/font.psf.gz cannot be used: "
         "No such file or directory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GameSetup setup = c.setup;
        if (!setup.with_display) setup.env.push_back("WAYLAND_DISPLAY=");
        Game g(x, setup);
        EXPECT_EQ(g.wait_for_exit(), 1);
        const std::string said = g.stderr_text();
        EXPECT_EQ(said.substr(0, c.message.size()), c.message);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    fs::remove(bad);
}

} // namespace
} // namespace cap::window_test
