// SPDX-License-Identifier: MIT
// --mute in the terminal and in the screen-reader mode, with a sound server
// that would play: the fanfare, the cash warning and a refused key's beep
// reach nothing (no sound library loaded, no stream, silence at the server),
// and the refused key rings the terminal's own bell.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "sound_server.h"
#include "support/short_of_cash_game.h"
#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

// Whether the process has a library whose name holds `name` in memory.
bool has_loaded(pid_t pid, const std::string &name) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos) return true;
    return false;
}

// Nothing of the machine's sound in the game: neither SDL nor a sound server's
// library loaded, not a client of the server, no stream there.
void expect_no_sound_opened(const Terminal &t, const SoundServer &server) {
    const pid_t game = t.game_pid();
    ASSERT_GT(game, 0);
    for (const char *library : {"libSDL2", "libpulse", "libpipewire", "libasound"})
        EXPECT_FALSE(has_loaded(game, library)) << library << " loaded while muted";
    EXPECT_FALSE(server.has_client(game)) << "the game reached the server while muted";
    EXPECT_EQ(server.playing_streams(), "");
}

// A refused key rings the terminal's bell: tmux flags the window.
void expect_bell_for(Terminal &t, const std::string &refused) {
    EXPECT_EQ(t.pane_format("#{window_bell_flag}"), "0") << "a bell before the refused key";
    t.type(refused);
    EXPECT_TRUE(t.wait_until([&](const ShownScreen &) {
        return t.pane_format("#{window_bell_flag}") == "1";
    })) << "no bell for the refused key\n"
        << t.shown().dump();
}

void expect_silence(SoundServer &server) {
    const std::vector<float> recording = server.stop_recording();
    const auto sounding =
        std::find_if(recording.begin(), recording.end(), [](float sample) { return sample != 0; });
    EXPECT_EQ(sounding, recording.end())
        << "heard at " << (sounding - recording.begin()) / double(SoundServer::kRate) << " s";
}

TEST(Muted, TheTerminalPlaysNothingAndRingsTheBell) {
    SoundServer server;
    SKIP_WITHOUT(server);
    ASSERT_TRUE(server.start_recording()) << server.problem();
    Terminal t({.env = server.client_variables(),
                .files = test_games::rich_but_short_of_cash(),
                .args = {"--mute"}});
    // The saved game's fanfare, the $500,000 screen, then the year menu.
    to_the_saved_games_year_menu(t);
    if (HasFatalFailure()) return;
    // The cash warning's two tunes. (That they keep their time muted is measured
    // with the keys typed during a tune, in the window's tests.) A key typed while
    // they play waits for the prompt after them: the bell comes after the tunes.
    t.type("1");
    t.keys({"Enter"});
    ASSERT_TRUE(t.expect_somewhere("CASH REQUIRED !!"));
    expect_bell_for(t, "x");
    EXPECT_TRUE(t.wait_until(back_at_the_year_menu)) << t.shown().dump();
    expect_no_sound_opened(t, server);
    expect_silence(server);
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST(Muted, TheScreenReaderModePlaysNothingAndRingsTheBell) {
    SoundServer server;
    SKIP_WITHOUT(server);
    ASSERT_TRUE(server.start_recording()) << server.problem();
    Terminal t({.env = server.client_variables(), .args = {"--screen-reader", "--mute"}});
    ASSERT_TRUE(t.expect_somewhere("(press any key to continue)"));
    t.keys({"Space"});
    ASSERT_TRUE(t.expect_somewhere("(Y/N) ?"));
    t.type("n");
    ASSERT_TRUE(t.expect_somewhere("ENTER 1 OR 2"));
    t.type("2");
    ASSERT_TRUE(t.expect_somewhere("ENTER SELECTION ?"));

    expect_bell_for(t, "7");
    expect_no_sound_opened(t, server);
    expect_silence(server);
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
}

} // namespace
} // namespace cap::e2e
