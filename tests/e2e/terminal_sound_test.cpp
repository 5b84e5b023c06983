// SPDX-License-Identifier: MIT
// The game's tunes through a real sound server: the $500,000 fanfare and the
// cash warning are recorded from the server's null sink while the real program
// plays them in a terminal, and every note is checked for its pitch and length,
// the stream for holes (digital silence where a note should sound). Afterwards,
// at the waiting prompt, the game has closed its stream and uses no CPU.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sound_server.h"
#include "support/short_of_cash_game.h"
#include "tmux_terminal.h"

namespace cap::e2e {

// A failure names the server (found through the enum's own namespace).
void PrintTo(ServerKind kind, std::ostream *os) {
    *os << (kind == ServerKind::PulseAudio ? "PulseAudio" : "PipeWire");
}

namespace {

constexpr double kTicks = 18.2;   // clock ticks a second, the unit of the fanfare's lengths
constexpr double kE1 = 41.2034;   // E of the lowest octave
constexpr double kB1 = 61.7354;   // B of the lowest octave
constexpr double kHalfNote = 0.6; // at tempo 200
// Silences at least this long are rests; shorter runs of digital silence inside the
// tunes are holes. The shortest rest of the tunes is 2.4 ticks (132 ms).
constexpr double kShortestRest = 0.05;

struct Note {
    double frequency; // Hz
    double seconds;
};

// A sounding stretch of the recording: samples [first, end).
struct Heard {
    std::size_t first, end;
    double frequency;
};

using test_games::rich_but_short_of_cash;

// Rising zero crossings, between samples; the frequency from the first to the last.
double frequency_of(const std::vector<float> &x, std::size_t first, std::size_t end) {
    double first_crossing = -1, last_crossing = -1;
    int crossings = 0;
    // (A sample may be exactly 0 where the wave crosses; the note's closing one is none.)
    for (std::size_t i = first + 1; i + 1 < end; ++i)
        if (x[i - 1] < 0 && x[i] >= 0) {
            double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (crossings++ == 0) first_crossing = at;
            last_crossing = at;
        }
    if (crossings < 2) return 0;
    return (crossings - 1) * SoundServer::kRate / (last_crossing - first_crossing);
}

// Splits the recording into notes. A tone starts and ends on a sample of exactly 0,
// so two notes played one after the other meet at two zero samples; a zero now and
// then is the wave itself. Longer runs of zeros are rests, or holes when shorter
// than any rest; those are listed in `holes` (as the seconds where they begin).
std::vector<Heard> notes_in(const std::vector<float> &x, std::vector<double> &holes) {
    std::vector<Heard> notes;
    const std::size_t rest = static_cast<std::size_t>(kShortestRest * SoundServer::kRate);
    std::size_t i = 0;
    while (i < x.size() && x[i] == 0) ++i;
    std::size_t note_first = i > 0 ? i - 1 : 0;
    while (i < x.size()) {
        if (x[i] != 0) {
            ++i;
            continue;
        }
        std::size_t zeros_first = i;
        while (i < x.size() && x[i] == 0) ++i;
        const std::size_t zeros = i - zeros_first;
        if (zeros == 1 && i < x.size()) continue;
        if (zeros >= 3 && zeros < rest && i < x.size())
            holes.push_back(static_cast<double>(zeros_first) / SoundServer::kRate);
        // The note ends behind its closing zero; the next begins on its opening one.
        const std::size_t end = zeros_first + 1;
        notes.push_back({note_first, end, frequency_of(x, note_first, end)});
        note_first = i - 1;
    }
    return notes;
}

// The sounding stretches of the recording, apart by at least `gap` seconds of
// digital silence, each from its first sounding sample to behind its last (their
// frequency left 0).
std::vector<Heard> stretches_in(const std::vector<float> &x, double gap) {
    std::vector<Heard> found;
    const auto apart = static_cast<std::size_t>(gap * SoundServer::kRate);
    std::size_t i = 0;
    for (;;) {
        while (i < x.size() && x[i] == 0) ++i;
        if (i == x.size()) return found;
        const std::size_t first = i;
        std::size_t end = i + 1, zeros = 0;
        for (++i; i < x.size() && zeros < apart; ++i) {
            if (x[i] == 0) {
                ++zeros;
            } else {
                zeros = 0;
                end = i + 1;
            }
        }
        found.push_back({first, end, 0});
        i = end;
    }
}

std::string describe(const std::vector<Heard> &notes) {
    std::ostringstream out;
    for (const Heard &n : notes)
        out << "  at " << static_cast<double>(n.first) / SoundServer::kRate << " s: " << n.frequency
            << " Hz for " << static_cast<double>(n.end - n.first) / SoundServer::kRate << " s\n";
    return out.str();
}

double cpu_seconds_of(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto &task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) total += ns / 1e9;
    }
    return total;
}

class SoundServers : public testing::TestWithParam<ServerKind> {};

std::string server_name(const testing::TestParamInfo<ServerKind> &info) {
    return info.param == ServerKind::PulseAudio ? "PulseAudio" : "PipeWire";
}

// The game waiting at a prompt uses no CPU in any of its threads; Esc then ends it,
// and nothing of SDL's, libpulse's or the server's has reached the terminal.
void waiting_costs_nothing_and_esc_ends(Terminal &t) {
    const pid_t game = t.game_pid();
    ASSERT_GT(game, 0);
    const double cpu_before = cpu_seconds_of(game);
    const auto measured_from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const double cpu = cpu_seconds_of(game) - cpu_before;
    const std::chrono::duration<double> span = std::chrono::steady_clock::now() - measured_from;
    EXPECT_LT(100 * cpu / span.count(), 0.05) << "CPU of all the game's threads at the prompt";
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
    std::string left = t.plain();
    EXPECT_EQ(left.find_first_not_of(" \n"), std::string::npos) << left;
}

// A sound server that goes away in the middle of a tune and comes back: the game
// plays on in time, and after a pause its sound comes back through the new server.
TEST_P(SoundServers, SoundComesBackWhenTheServerDoes) {
    SoundServer server(GetParam());
    SKIP_WITHOUT(server);
    Terminal t({.env = server.client_variables(), .files = rich_but_short_of_cash()});
    to_the_saved_games_year_menu(t);
    t.type("1");
    t.keys({"Enter"});
    ASSERT_TRUE(t.expect_somewhere("CASH REQUIRED !!"));
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(server.restart()) << server.problem();
    ASSERT_TRUE(t.wait_until(back_at_the_year_menu, 10s)) << t.shown().dump();
    // Long enough for the speaker's pause after a failed device.
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(server.start_recording());
    t.type("x"); // refused: a beep
    std::this_thread::sleep_for(300ms);
    t.type("x");
    std::this_thread::sleep_for(500ms);
    const std::vector<float> recording = server.stop_recording();
    std::vector<double> holes;
    const std::vector<Heard> heard = notes_in(recording, holes);
    const bool beeped = std::any_of(heard.begin(), heard.end(), [](const Heard &n) {
        return std::fabs(n.frequency - 800) < 8;
    });
    EXPECT_TRUE(beeped) << "heard after the restart:\n" << describe(heard);
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
}

// A stop (SIGTERM) in the middle of a note: the note ends with the short fade every
// note ends with, not at full amplitude with a click, and the game still ends.
TEST_P(SoundServers, ANoteCutByAStopFadesOut) {
    SoundServer server(GetParam());
    SKIP_WITHOUT(server);
    Terminal t({.env = server.client_variables(), .files = rich_but_short_of_cash()});
    to_the_saved_games_year_menu(t);
    ASSERT_TRUE(server.start_recording());
    t.type("1");
    t.keys({"Enter"});
    ASSERT_TRUE(t.expect_somewhere("CASH REQUIRED !!"));
    // Well inside the warning's first note (a rest of 0.24 s, then 0.6 s of E).
    std::this_thread::sleep_for(550ms);
    const pid_t game = t.game_pid();
    ASSERT_GT(game, 0);
    kill(game, SIGTERM);
    t.wait_exit();
    std::this_thread::sleep_for(300ms);
    const std::vector<float> recording = server.stop_recording();
    std::size_t end = recording.size();
    while (end > 0 && recording[end - 1] == 0) --end;
    ASSERT_GT(end, static_cast<std::size_t>(SoundServer::kRate / 10)) << "nothing was heard";
    // The last millisecond before the silence is the quiet tail of the fade.
    float tail = 0;
    for (std::size_t i = end - SoundServer::kRate / 1000; i < end; ++i)
        tail = std::max(tail, std::fabs(recording[i]));
    EXPECT_LT(tail, 0.1f) << "the note stopped at full amplitude";
}

// One take of the tunes: the fanfare and the cash warning recorded from the game's
// start to its stream closing at the year menu, whose waiting then costs nothing.
std::vector<float> take_of_the_tunes(SoundServer &server) {
    if (!server.start_recording()) {
        ADD_FAILURE() << server.problem();
        return {};
    }
    Terminal t({.env = server.client_variables(), .files = rich_but_short_of_cash()});
    // The fanfare, then the $500,000 screen.
    to_the_saved_games_year_menu(t);
    if (testing::Test::HasFatalFailure()) return server.stop_recording();
    t.type("1");
    t.keys({"Enter"});
    EXPECT_TRUE(t.expect_somewhere("CASH REQUIRED !!"));
    // The warning's two tunes last about 3 s; then the year menu waits again.
    EXPECT_TRUE(t.wait_until(back_at_the_year_menu, 10s)) << t.shown().dump();
    // A moment of silence later the game has closed its stream.
    const bool closed =
        t.wait_until([&](const ShownScreen &) { return server.playing_streams().empty(); });
    EXPECT_TRUE(closed) << "still playing into the server: " << server.playing_streams();
    std::vector<float> recording = server.stop_recording();
    waiting_costs_nothing_and_esc_ends(t);
    return recording;
}

// What a take of the tunes got wrong, one line each: holes, notes missing or
// split, a note out of tune or of the wrong length, the fanfare's rest.
std::vector<std::string> faults_of_the_tunes(const std::vector<float> &recording) {
    std::vector<std::string> faults;
    std::vector<double> holes;
    const std::vector<Heard> heard = notes_in(recording, holes);
    for (double at : holes) faults.push_back("a hole in the sound at " + std::to_string(at) + " s");
    const std::vector<Note> wanted = {
        {218, 2 / kTicks}, {291, 2 / kTicks}, {366, 2 / kTicks}, {436, 2.4 / kTicks},
        {366, 2 / kTicks}, {436, 6 / kTicks}, {kE1, kHalfNote},  {kB1, kHalfNote},
        {kB1, kHalfNote},  {kE1, kHalfNote},
    };
    if (heard.size() != wanted.size()) {
        faults.push_back(std::to_string(heard.size()) + " notes heard, " +
                         std::to_string(wanted.size()) + " wanted:\n" + describe(heard));
        return faults;
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const double seconds =
            static_cast<double>(heard[k].end - heard[k].first) / SoundServer::kRate;
        if (std::fabs(heard[k].frequency - wanted[k].frequency) > wanted[k].frequency * 0.002 ||
            std::fabs(seconds - wanted[k].seconds) > 0.0005)
            faults.push_back("note " + std::to_string(k + 1) + ": " +
                             std::to_string(heard[k].frequency) + " Hz for " +
                             std::to_string(seconds) + " s, wanted " +
                             std::to_string(wanted[k].frequency) + " Hz for " +
                             std::to_string(wanted[k].seconds) + " s");
    }
    // The fanfare's rest of 2.4 ticks between its fourth and fifth notes.
    const double rest = static_cast<double>(heard[4].first - heard[3].end) / SoundServer::kRate;
    if (std::fabs(rest - 2.4 / kTicks) > 0.0005)
        faults.push_back("the fanfare's rest lasts " + std::to_string(rest) + " s, wanted " +
                         std::to_string(2.4 / kTicks) + " s");
    return faults;
}

TEST_P(SoundServers, TunesAreWholeAndInTuneAndTheWaitingGameCostsNothing) {
    SoundServer server(GetParam());
    SKIP_WITHOUT(server);
    // A sound server on a small busy machine now and then misses a cycle (seen on
    // two cores): it plays silence in place of it, inside a note or a rest. A fault
    // of the game's own comes back in every take, so a take that is not exact is
    // taken again, twice at most, and the last take's faults are the test's.
    std::vector<std::string> faults;
    for (int take = 1; take <= 3; ++take) {
        const std::vector<float> recording = take_of_the_tunes(server);
        if (HasFatalFailure() || HasNonfatalFailure()) return;
        faults = faults_of_the_tunes(recording);
        if (faults.empty()) break;
        if (take < 3) std::printf("take %d: %s; taken again\n", take, faults.front().c_str());
    }
    for (const std::string &fault : faults) ADD_FAILURE() << fault;
}

// A beep after a silence goes to the stream the server keeps paused for it, the
// first one of the game to a stream made for it: each sounds whole and in tune,
// the stream is paused again after it, and the waiting game costs nothing.
TEST_P(SoundServers, BeepsAfterSilenceAreWholeAndTheirStreamRests) {
    SoundServer server(GetParam());
    SKIP_WITHOUT(server);
    Terminal t({.env = server.client_variables()});
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.keys({"Space"});
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.type("n");
    ASSERT_TRUE(t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    t.type("2");
    ASSERT_TRUE(t.expect_text(23, 30, "ENTER SELECTION ?"));
    ASSERT_TRUE(server.start_recording());
    for (int beep = 0; beep < 2; ++beep) {
        t.type("x"); // refused: a beep
        std::this_thread::sleep_for(1s);
    }
    const bool rests =
        t.wait_until([&](const ShownScreen &) { return server.playing_streams().empty(); });
    EXPECT_TRUE(rests) << "still playing into the server: " << server.playing_streams();
    const std::vector<float> recording = server.stop_recording();

    waiting_costs_nothing_and_esc_ends(t);

    // From its first sample to its last: a beep that lost its start or its end is
    // short. (A server on a machine this busy may now and then play a cycle of
    // silence inside it, which keeps its span: the tunes' test looks for holes.)
    const std::vector<Heard> heard = stretches_in(recording, 0.1);
    ASSERT_EQ(heard.size(), 2u) << "heard:\n" << describe(heard);
    for (const Heard &n : heard) {
        // In tune: the longest part between such cycles (with the silence behind it).
        const std::vector<float> beep(
            recording.begin() + static_cast<std::ptrdiff_t>(n.first),
            recording.begin() + static_cast<std::ptrdiff_t>(std::min(n.end + 2, recording.size())));
        std::vector<double> holes;
        const std::vector<Heard> parts = notes_in(beep, holes);
        ASSERT_FALSE(parts.empty());
        const Heard &longest =
            *std::max_element(parts.begin(), parts.end(), [](const Heard &a, const Heard &b) {
                return a.end - a.first < b.end - b.first;
            });
        EXPECT_NEAR(longest.frequency, 800, 800 * 0.002);
        EXPECT_NEAR(static_cast<double>(n.end - n.first) / SoundServer::kRate, 0.25, 0.0005);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServers,
                         testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         server_name);

} // namespace
} // namespace cap::e2e
