// SPDX-License-Identifier: MIT
// The window's sound key: F12 turns the sound off and on, the window's title
// says which and names the key, and the game never sees it. Muted, a refused
// key's beep reaches no sound server (the game is none of its clients); with
// the sound back it does, and muted again the game lets the server go.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "../e2e/sound_server.h"
#include "x_session.h"

namespace cap::window_test {
namespace {

// Polls until the check holds; false at the deadline.
bool comes_true(const std::function<bool()> &check) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!check()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

constexpr const char *kSoundOn = "CAPITOLIUM - sound on (F12: off)";
constexpr const char *kSoundOff = "CAPITOLIUM - sound off (F12: on)";

// From the title to the year menu of a new game, where "x" is refused.
void to_the_year_menu(Game &g) {
    ASSERT_TRUE(g.wait_for_text(23, 26, "(press any key to continue)"));
    g.keys({"space"});
    ASSERT_TRUE(g.wait_for_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    g.type("n");
    ASSERT_TRUE(g.wait_for_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    g.type("2");
    ASSERT_TRUE(g.wait_for_text(23, 30, "ENTER SELECTION ?"));
}

// At the year menu: "x" refused (a beep), then "5" typed and taken back, so
// that the game has surely dealt with the "x".
void refuse_a_key(Game &g) {
    g.type("x5");
    EXPECT_TRUE(g.wait_for_text(23, 48, "5"));
    g.keys({"BackSpace"});
    EXPECT_TRUE(
        g.wait_for([](const Frame &f) { return f.text(23, 48, 1) == " "; }, "5 taken back"));
}

TEST(WindowSound, F12TurnsTheSoundOffAndOnAndTheTitleSaysWhich) {
    XServer x;
    ASSERT_TRUE(x.running()) << x.error();
    e2e::SoundServer server;
    SKIP_WITHOUT(server);
    Game g(x, {.args = {"--window", "--mute"}, .env = server.client_variables()});
    to_the_year_menu(g);
    if (HasFatalFailure()) return;
    EXPECT_EQ(g.title(), kSoundOff);

    // Muted: the refused key's beep reaches nothing (the digit typed behind it
    // shows that the game has taken it).
    refuse_a_key(g);
    EXPECT_FALSE(server.has_client(g.pid())) << "the game reached the server while muted";
    EXPECT_EQ(server.playing_streams(), "");

    // The sound back: the next refused key's beep goes to the server.
    g.keys({"F12"});
    EXPECT_TRUE(comes_true([&] { return g.title() == kSoundOn; })) << g.title();
    refuse_a_key(g);
    EXPECT_TRUE(comes_true([&] { return server.has_client(g.pid()); }))
        << "the beep with the sound on never reached the server";

    // Off again: whatever stream was open goes.
    g.keys({"F12"});
    EXPECT_TRUE(comes_true([&] { return g.title() == kSoundOff; })) << g.title();
    EXPECT_TRUE(comes_true([&] { return !server.has_client(g.pid()); }))
        << "muted again, the game stayed at the server: " << server.playing_streams();
    // None of these keys was the game's: the year menu still waits, nothing typed.
    EXPECT_EQ(g.frame().text(23, 30, 17), "ENTER SELECTION ?");
    EXPECT_EQ(g.frame().text(23, 48, 1), " ");
    g.keys({"Escape"});
    EXPECT_EQ(g.wait_for_exit(), 0) << g.stderr_text();
}

} // namespace
} // namespace cap::window_test
