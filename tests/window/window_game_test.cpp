// SPDX-License-Identifier: MIT
// The real program in its window on a private X server: played from the title
// to the year menu of year 2 with keys through the X server, the window's
// pixels compared with the renderer's image of the screen model it showed,
// resizing, full screen, and the ways out.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontend/window/console_font.h"
#include "render/text_screen.h"
#include "support/short_of_cash_game.h"
#include "x_session.h"

namespace cap::window_test {
namespace {

namespace fs = std::filesystem;

const Glyphs &font() {
    static const FontLoad f = load_console_font(kDefaultConsoleFont);
    EXPECT_TRUE(f.ok) << f.error;
    return f.glyphs;
}

// What window pixel (x, y) of the screen's rectangle shows in sharp scaling:
// the image enlarged by the frame's factor, sampled at the pixel's centre with
// linear filtering.
Rgb sharp_pixel(const std::vector<std::uint8_t> &image, const Frame &f, int x, int y) {
    const int k = f.scale;
    auto axis = [k](int at, int shown, int length, int &a, int &b, double &t) {
        const double u = std::max(0.0, (at + 0.5) * length * k / shown - 0.5);
        const int i = static_cast<int>(u);
        t = u - i;
        a = std::min(i, length * k - 1) / k;
        b = std::min(i + 1, length * k - 1) / k;
    };
    int x0, x1, y0, y1;
    double tx, ty;
    axis(x, f.screen_width, kScreenWidth, x0, x1, tx);
    axis(y, f.screen_height, kScreenHeight, y0, y1, ty);
    auto at = [&](int ix, int iy, int channel) {
        return image[(static_cast<std::size_t>(iy) * kScreenWidth + ix) * 4 + channel];
    };
    std::uint8_t c[3];
    for (int ch = 0; ch < 3; ++ch) {
        const double top = at(x0, y0, ch) * (1 - tx) + at(x1, y0, ch) * tx;
        const double bottom = at(x0, y1, ch) * (1 - tx) + at(x1, y1, ch) * tx;
        c[ch] = static_cast<std::uint8_t>(top * (1 - ty) + bottom * ty + 0.5);
    }
    return {c[0], c[1], c[2]};
}

// Pixels of the screenshot that differ from what the frame's model looks
// like in the given phases: the text screen scaled and placed as the frame
// says, the rest of the window in the border colour. Blends may differ by
// their rounding.
long wrong_pixels(const Image &shot, const Frame &f, bool blink, bool cursor) {
    const std::vector<std::uint8_t> image = render_text_screen(f.model, font(), blink, cursor);
    const Rgb border = border_colour(f.model);
    const int tolerance = f.smooth ? 3 : 0;
    long wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint8_t *p = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
            const int sx = x - f.x, sy = y - f.y;
            Rgb want = border;
            if (sx >= 0 && sy >= 0 && sx < f.screen_width && sy < f.screen_height) {
                if (f.smooth) {
                    want = sharp_pixel(image, f, sx, sy);
                } else {
                    const std::uint8_t *q =
                        &image[(static_cast<std::size_t>(sy / f.scale) * kScreenWidth +
                                sx / f.scale) *
                               4];
                    want = {q[0], q[1], q[2]};
                }
            }
            if (std::abs(p[0] - want.r) > tolerance || std::abs(p[1] - want.g) > tolerance ||
                std::abs(p[2] - want.b) > tolerance)
                ++wrong;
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

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

TEST_F(Window, FillsTheWindowSharpCentredWithTheBorderAround) {
    const struct {
        bool whole_only;
        int w, h, scale;
        bool smooth;
        int x, y, screen_w, screen_h;
    } sizes[] = {
        {false, 1600, 1000, 3, true, 0, 0, 1600, 1000},
        {false, 700, 450, 1, false, 30, 25, 640, 400},
        {false, 1300, 1000, 2, false, 10, 100, 1280, 800},
        {false, 1001, 777, 2, true, 0, 76, 1001, 625},
        {true, 1600, 1000, 2, false, 160, 100, 1280, 800},
        {true, 1001, 777, 1, false, 180, 188, 640, 400},
    };
    for (bool whole_only : {false, true}) {
        GameSetup setup;
        if (whole_only) setup.args.push_back("--scale=whole");
        Game g(x, setup);
        ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
        g.keys({"shift"});
        for (const auto &s : sizes) {
            if (s.whole_only != whole_only) continue;
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) +
                         (whole_only ? " whole" : ""));
            g.resize(s.w, s.h);
            ASSERT_TRUE(g.wait_for(
                [&](const Frame &f) { return f.width == s.w && f.height == s.h; }, "the new size"));
            const Frame f = g.frame();
            EXPECT_EQ(f.scale, s.scale);
            EXPECT_EQ(f.smooth, s.smooth);
            EXPECT_EQ(f.x, s.x);
            EXPECT_EQ(f.y, s.y);
            EXPECT_EQ(f.screen_width, s.screen_w);
            EXPECT_EQ(f.screen_height, s.screen_h);
            const Image shot = expect_window_shows_frame(g);
            // The title's blue border in the margin.
            ASSERT_FALSE(shot.rgb.empty());
            if (s.x == 0 && s.y == 0) continue;
            EXPECT_EQ(shot.rgb[0], 0);
            EXPECT_EQ(shot.rgb[1], 0);
            EXPECT_EQ(shot.rgb[2], 170);
        }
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
        // The display is 16:10: the screen fills it, sharp.
        const Frame f = g.frame();
        EXPECT_EQ(f.x, 0);
        EXPECT_EQ(f.y, 0);
        EXPECT_TRUE(f.smooth);
        EXPECT_EQ(f.text(23, 26, 27), "(press any key to continue)");
    }
}

// The game's own icon, as the build renders it, for the window manager.
TEST_F(Window, HasTheGamesIcon) {
    Game g(x);
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    g.keys({"shift"});
    const Image icon = g.icon();
    ASSERT_EQ(icon.width, 64);
    ASSERT_EQ(icon.height, 64);
    // The blue of the game's screen inside the rounded frame, near the top.
    const std::uint8_t *p = &icon.rgb[(3 * 64 + 32) * 3];
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), (Rgb{0, 0, 170}));
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
}

// A window manager may make the window full screen itself (its own key or
// menu): F11 then leaves full screen at once.
TEST_F(Window, FullScreenSetFromOutsideIsFollowed) {
    Game g(x);
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    g.keys({"shift"});
    FullScreenRequests manager(x);
    manager.grant(g.window(), 1600, 1000);
    ASSERT_TRUE(g.wait_for([](const Frame &f) { return f.width == 1600 && f.height == 1000; },
                           "the display's size"));
    g.keys({"F11"});
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    std::vector<long> asked;
    while (std::chrono::steady_clock::now() < end) {
        asked = manager.requests();
        if (!asked.empty() && asked.back() == 0) break;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(asked.empty()) << "no request about full screen";
    EXPECT_EQ(asked.back(), 0) << "the window asked to enter full screen, not to leave it";
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
}

// The year menu's cursor blinks: frames every 125 ms while the window shows,
// none while it is unmapped (minimised), and the whole window again after.
TEST_F(Window, AnUnmappedWindowDrawsNothing) {
    Game g(x);
    ASSERT_TRUE(reach_year_menu(g));
    g.set_mapped(false);
    // Frames counted once the program has seen the unmapping.
    ASSERT_TRUE(g.wait_for_log("hidden "));
    const int hidden = g.frames_logged();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(g.frames_logged(), hidden);
    g.set_mapped(true);
    ASSERT_TRUE(g.wait_for([&](const Frame &) { return g.frames_logged() > hidden; },
                           "a frame after mapping"));
    expect_window_shows_frame(g);
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
}

TEST_F(Window, ACoveredWindowDrawsNothingAndShowsAgainWhenUncovered) {
    Game g(x);
    ASSERT_TRUE(reach_year_menu(g));
    CoveringWindow cover(x);
    ASSERT_TRUE(cover.made());
    // Seen at the blinking prompt's next turn at the latest.
    ASSERT_TRUE(g.wait_for_log("covered "));
    const int covered = g.frames_logged();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(g.frames_logged(), covered);
    cover.remove();
    ASSERT_TRUE(g.wait_for([&](const Frame &) { return g.frames_logged() > covered; },
                           "a frame after uncovering"));
    expect_window_shows_frame(g);
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0);
}

// The X server or the Wayland compositor going away: one line naming the
// display, status 1, the saved game as it was.
TEST(WindowDisplay, TheXServerGoingAwayEndsWithOneLineAndStatusOne) {
    auto server = std::make_unique<XServer>();
    ASSERT_TRUE(server->running()) << server->error();
    const std::string display = server->display();
    const auto files = test_games::rich_but_short_of_cash();
    Game g(*server, {.files = files});
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    server.reset();
    EXPECT_EQ(g.wait_for_exit(), 1);
    EXPECT_EQ(g.stderr_text(),
              "capitolium: the window's display went away (DISPLAY=" + display + ")\n");
    EXPECT_EQ(read_file(g.folder() / "CAPI.DAT"), files[0].second);
    EXPECT_EQ(read_file(g.folder() / "ASSET.DAT"), files[1].second);
}

TEST(WindowDisplay, TheWaylandCompositorGoingAwayEndsWithOneLineAndStatusOne) {
    XServer x;
    ASSERT_TRUE(x.running()) << x.error();
    Compositor wayland(x);
    if (!wayland.running()) {
        if (std::getenv("CI")) FAIL() << wayland.error();
        GTEST_SKIP() << wayland.error();
    }
    const auto files = test_games::rich_but_short_of_cash();
    GameSetup setup{.with_display = false, .files = files};
    setup.env = wayland.client_variables();
    Game g(x, setup);
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    wayland.kill_now();
    EXPECT_EQ(g.wait_for_exit(), 1);
    EXPECT_EQ(g.stderr_text(), "capitolium: the window's display went away (WAYLAND_DISPLAY=" +
                                   wayland.socket() + ")\n");
    EXPECT_EQ(read_file(g.folder() / "CAPI.DAT"), files[0].second);
    EXPECT_EQ(read_file(g.folder() / "ASSET.DAT"), files[1].second);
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

using test_games::rich_but_short_of_cash;

enum class Tune { Fanfare, CashWarning };
enum class During { Close, Escape, Resize, Terminate };

struct TuneCase {
    const char *name;
    Tune tune;
    During action;
};

void PrintTo(const TuneCase &c, std::ostream *os) {
    *os << c.name;
}

class WindowDuringATune : public WindowTest, public ::testing::WithParamInterface<TuneCase> {};

// Continues the saved game up to the tune, while it plays.
bool reach_tune(Game &g, Tune tune) {
    if (!g.wait_for_text(23, 26, "(press any key to continue)")) return false;
    answer(g, {"space"});
    if (!g.wait_for_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ")) return false;
    g.type("y");
    // The fanfare plays on a cleared screen.
    if (tune == Tune::Fanfare)
        return g.wait_for(
            [](const Frame &f) {
                for (int r = 1; r <= kRows; ++r)
                    if (f.text(r, 1, kCols) != std::string(kCols, ' ')) return false;
                return true;
            },
            "the fanfare's blank screen");
    if (!g.wait_for_text(21, 28, "PRESS ANY KEY TO CONTINUE")) return false;
    g.keys({"space"});
    if (!g.wait_for_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  ")) return false;
    g.type("2");
    if (!g.wait_for_text(23, 30, "ENTER SELECTION ?")) return false;
    g.type("1");
    g.keys({"Return"});
    return g.wait_for_text(22, 10, "CASH REQUIRED !!");
}

TEST_P(WindowDuringATune, TheWindowAnswersAndTypedKeysWaitForTheNextPrompt) {
    const TuneCase &c = GetParam();
    const auto files = rich_but_short_of_cash();
    Game g(x, {.files = files});
    ASSERT_TRUE(reach_tune(g, c.tune));
    switch (c.action) {
    case During::Close:
        g.close_window();
        EXPECT_EQ(g.wait_for_exit(), 0) << g.stderr_text();
        break;
    case During::Terminate:
        g.signal(SIGTERM);
        EXPECT_EQ(g.wait_for_exit(), 128 + SIGTERM) << g.stderr_text();
        break;
    case During::Escape: {
        // Not taken by the tune: the prompt after it reads the Esc and ends the
        // game. The cash warning shows its text again after the first tune.
        const unsigned long warned = g.frame().number;
        g.keys({"Escape"});
        EXPECT_EQ(g.wait_for_exit(), 0) << g.stderr_text();
        const Frame last = g.frame();
        if (c.tune == Tune::CashWarning) {
            EXPECT_GE(last.number, warned + 2) << last.dump();
            EXPECT_EQ(last.text(22, 10, 16), "CASH REQUIRED !!") << last.dump();
        }
        break;
    }
    case During::Resize:
        g.resize(1300, 1000);
        ASSERT_TRUE(g.wait_for([](const Frame &f) { return f.width == 1300 && f.height == 1000; },
                               "the new size"));
        expect_window_shows_frame(g);
        g.keys({"Escape"});
        EXPECT_EQ(g.wait_for_exit(), 0) << g.stderr_text();
        break;
    }
    EXPECT_EQ(g.stderr_text(), ""); // no complaint, from Xlib or anyone
    // Nothing was written.
    EXPECT_EQ(read_file(g.folder() / "CAPI.DAT"), files[0].second);
    EXPECT_EQ(read_file(g.folder() / "ASSET.DAT"), files[1].second);
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, WindowDuringATune,
    ::testing::Values(TuneCase{"CloseDuringTheFanfare", Tune::Fanfare, During::Close},
                      TuneCase{"EscDuringTheFanfare", Tune::Fanfare, During::Escape},
                      TuneCase{"CloseDuringTheCashWarning", Tune::CashWarning, During::Close},
                      TuneCase{"EscDuringTheCashWarning", Tune::CashWarning, During::Escape},
                      TuneCase{"ResizeDuringTheCashWarning", Tune::CashWarning, During::Resize},
                      TuneCase{"SignalDuringTheCashWarning", Tune::CashWarning, During::Terminate}),
    [](const auto &info) { return std::string(info.param.name); });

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
         "capitolium: cannot open the window: no display can be opened (DISPLAY=:4999)\n"},
        {"a Wayland display nobody serves",
         {.env = {"WAYLAND_DISPLAY=capitolium-nobody"}, .with_display = false},
         "capitolium: cannot open the window: no display can be opened "
         "(WAYLAND_DISPLAY=capitolium-nobody)\n"},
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
