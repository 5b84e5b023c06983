// SPDX-License-Identifier: MIT
// Keys typed while a tune plays wait for the next prompt, in the window as in
// the terminal: Esc and a space typed during the $500,000 fanfare, the cash
// warning's tunes and the wager's tune act only once the tune has played, in
// both front-ends, and muted (--mute) as with sound.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../e2e/sound_server.h"
#include "../e2e/tmux_terminal.h"
#include "console/screen.h"
#include "support/short_of_cash_game.h"
#include "x_session.h"

namespace cap::window_test {
namespace {

using Clock = std::chrono::steady_clock;

double now_ms() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

constexpr double kTickMs = 1000.0 / 18.2;

enum class Tune { Fanfare, CashWarning, Wager };

struct TuneKeyCase {
    const char *name;
    Tune tune;
    bool escape;        // else a space
    bool sound;         // through a sound server of the test's own, else with no sound at all
    bool muted = false; // --mute: the tune silent, in its time all the same
};

void PrintTo(const TuneKeyCase &c, std::ostream *os) {
    *os << c.name;
}

// How long the tune plays from the key that starts it: the fanfare's seven
// tones; the warning's two tunes of a rest and two half notes at tempo 200;
// the wager's eighteen tones.
double tune_ms(Tune tune) {
    switch (tune) {
    case Tune::Fanfare:
        return (2 + 2 + 2 + 2.4 + 2.4 + 2 + 6) * kTickMs;
    case Tune::CashWarning:
        return 2 * (240 + 600 + 600);
    case Tune::Wager:
        break;
    }
    return (3 + 3 + 3 + 3 + 0.3 + 2 + 0.3 + 2 + 0.3 + 3 + 0.3 + 2 + 0.3 + 2 + 3 + 3 + 3 + 5) *
           kTickMs;
}

// A wager comes one year in three, drawn from the clock. A recording gives
// the draw: a new game from the saved game's title to the first FORTUNET of
// year 1, recorded in a terminal with the clock held at noon (libfaketime),
// keys space, n, 2, 4 and Enter, cut after the year's draw. The replay hands
// the keyboard over as the events show: the tune and its keys are the
// player's. Its Enter comes 5,627 ms after the start, as recorded, or later.
const std::string kWagerStart = CAPITOLIUM_RECORDINGS "/wager-start.rec";
constexpr double kWagerEnterMs = 5627;

// The wager's prompt, its answer typed at row 18, column 50.
constexpr int kWagerRow = 18, kWagerColumn = 50;

// The moments, in ms of the steady clock, of the key that starts the tune and
// of the screen that shows the key typed during it taken (the end of the game
// for Esc).
struct Moments {
    double started = 0, next = 0;
};

// The year menu's prompt waiting for its answer again, the cursor shown
// where it is typed (a space there only beeps).
constexpr int kAnswerRow = 23, kAnswerColumn = 48;

// Where the prompt after the tune takes its answer: the wager's question after
// the wager's tune, else the year menu's.
int answer_row(const TuneKeyCase &c) {
    return c.tune == Tune::Wager ? kWagerRow : kAnswerRow;
}
int answer_column(const TuneKeyCase &c) {
    return c.tune == Tune::Wager ? kWagerColumn : kAnswerColumn;
}

// The keys from the title to the one that starts the tune, the same in both
// front-ends; the moment of that key. A player waits for a text (shows), types
// letters, presses Space or Enter, and waits for the fanfare's blank screen.
template <typename Player> double start_the_tune(Player &p, Tune tune, double launched) {
    if (tune == Tune::Wager) {
        // The year's two events, then the tune before the wager's banner.
        EXPECT_TRUE(p.shows(11, 6, "B."));
        return launched + kWagerEnterMs;
    }
    EXPECT_TRUE(p.shows(23, 26, "(press any key to continue)"));
    p.space();
    EXPECT_TRUE(p.shows(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    if (tune == Tune::Fanfare) {
        const double started = now_ms();
        p.type("y");
        EXPECT_TRUE(p.blank_screen());
        return started;
    }
    // The cash warning comes with the saved game's first choice.
    p.type("y");
    EXPECT_TRUE(p.shows(21, 28, "PRESS ANY KEY TO CONTINUE"));
    p.space();
    EXPECT_TRUE(p.shows(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    p.type("2");
    EXPECT_TRUE(p.shows(23, 30, "ENTER SELECTION ?"));
    p.type("1");
    const double started = now_ms();
    p.enter();
    EXPECT_TRUE(p.shows(22, 10, "CASH REQUIRED !!"));
    return started;
}

// The game in its window as a player of start_the_tune.
struct WindowPlayer {
    Game &g;
    bool shows(int row, int col, const std::string &text) {
        return g.wait_for_text(row, col, text);
    }
    void type(const std::string &text) { g.type(text); }
    void space() { g.keys({"space"}); }
    void enter() { g.keys({"Return"}); }
    bool blank_screen() {
        return g.wait_for(
            [](const Frame &f) { return f.text(10, 1, kCols) == std::string(kCols, ' '); },
            "the fanfare's blank screen");
    }
};

// The game in a terminal as a player of start_the_tune.
struct TerminalPlayer {
    e2e::Terminal &t;
    bool shows(int row, int col, const std::string &text) { return t.expect_text(row, col, text); }
    void type(const std::string &text) { t.type(text); }
    void space() { t.keys({"Space"}); }
    void enter() { t.keys({"Enter"}); }
    bool blank_screen() {
        return t.wait_until([](const e2e::ShownScreen &s) {
            return s.row(10).find_first_not_of(' ') == std::string::npos &&
                   s.row(24).find_first_not_of(' ') == std::string::npos;
        });
    }
};

Moments in_window(const XServer &x, const TuneKeyCase &c, const std::vector<std::string> &env) {
    Moments m;
    std::vector<std::string> args = {"--window"};
    if (c.muted) args.push_back("--mute");
    if (c.tune == Tune::Wager) args.insert(args.end(), {"--replay", kWagerStart});
    const double launched = now_ms();
    Game g(x, {.args = args, .env = env, .files = test_games::rich_but_short_of_cash()});
    WindowPlayer player{g};
    m.started = start_the_tune(player, c.tune, launched);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const unsigned long before = g.frame().number;
    g.keys({c.escape ? "Escape" : "space"});
    if (c.escape) {
        EXPECT_EQ(g.wait_for_exit(), 0) << g.stderr_text();
        m.next = g.logged_at("closed", 1);
    } else {
        unsigned long shown = 0;
        EXPECT_TRUE(g.wait_for(
            [&](const Frame &f) {
                const bool taken = c.tune == Tune::Fanfare
                                       ? f.text(10, 24, 33) == "  PLEASE INDICATE MONITOR TYPE:  "
                                       : f.model.cursor_visible && f.model.row == answer_row(c) &&
                                             f.model.col == answer_column(c);
                if (taken && f.number > before) shown = f.number;
                return shown != 0;
            },
            "the key taken"));
        // The first frame that showed it (frames come faster than the state file).
        m.next = g.logged_at("frame", shown);
    }
    return m;
}

Moments in_terminal(const TuneKeyCase &c, const std::vector<std::string> &env) {
    Moments m;
    std::vector<std::string> args;
    if (c.muted) args.push_back("--mute");
    if (c.tune == Tune::Wager) args.insert(args.end(), {"--replay", kWagerStart});
    const double launched = now_ms();
    e2e::Terminal t({.env = env, .files = test_games::rich_but_short_of_cash(), .args = args});
    TerminalPlayer player{t};
    m.started = start_the_tune(player, c.tune, launched);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.keys({c.escape ? "Escape" : "Space"});
    if (c.escape) {
        EXPECT_EQ(t.wait_exit(), 0) << t.plain();
    } else if (c.tune == Tune::Fanfare) {
        EXPECT_TRUE(t.expect_text(10, 26, "PLEASE INDICATE MONITOR TYPE:"));
    } else {
        const std::string prompt =
            "1 " + std::to_string(answer_column(c) - 1) + " " + std::to_string(answer_row(c) - 1);
        EXPECT_TRUE(t.wait_until([&](const e2e::ShownScreen &) {
            return t.pane_format("#{cursor_flag} #{cursor_x} #{cursor_y}") == prompt;
        }));
    }
    m.next = now_ms();
    return m;
}

class WindowTuneKeys : public ::testing::TestWithParam<TuneKeyCase> {};

// The next screen comes no sooner than the tune's end: both moments are
// measured from before the key that starts the tune, so load can only make
// them later. The window's is its own log's, the terminal's as tmux shows it.
TEST_P(WindowTuneKeys, WaitAsInTheTerminal) {
    const TuneKeyCase &c = GetParam();
    XServer x;
    ASSERT_TRUE(x.running()) << x.error();
    std::unique_ptr<e2e::SoundServer> server;
    std::vector<std::string> env;
    if (c.sound) {
        server = std::make_unique<e2e::SoundServer>();
        SKIP_WITHOUT(*server);
        env = server->client_variables();
    }
    const Moments window = in_window(x, c, env);
    const Moments terminal = in_terminal(c, env);
    // The tones' rounding to samples; for Esc also the speaker's lead: the prompt
    // after the tune comes once its last note is handed to the speaker, and Esc
    // there ends the game with that note's last tenth of a second still queued.
    const double tune = tune_ms(c.tune) - 20 - (c.escape ? 150 : 0);
    EXPECT_GE(window.next - window.started, tune) << "the window took the key during the tune";
    EXPECT_GE(terminal.next - terminal.started, tune) << "the terminal took it during the tune";
    if (c.escape) {
        EXPECT_NEAR(window.next - window.started, terminal.next - terminal.started, 250)
            << "the window and the terminal end at different moments";
    }
    std::printf("%s: next screen %.0f ms after the tune's start in the window, %.0f ms in the "
                "terminal (the tune lasts %.0f ms)\n",
                c.name, window.next - window.started, terminal.next - terminal.started,
                tune_ms(c.tune));
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, WindowTuneKeys,
    ::testing::Values(
        TuneKeyCase{"EscDuringTheFanfare", Tune::Fanfare, true, true},
        TuneKeyCase{"SpaceDuringTheFanfare", Tune::Fanfare, false, true},
        TuneKeyCase{"EscDuringTheCashWarning", Tune::CashWarning, true, true},
        TuneKeyCase{"SpaceDuringTheCashWarning", Tune::CashWarning, false, true},
        TuneKeyCase{"EscDuringTheWager", Tune::Wager, true, true},
        TuneKeyCase{"SpaceDuringTheWager", Tune::Wager, false, true},
        TuneKeyCase{"EscDuringTheFanfareWithoutSound", Tune::Fanfare, true, false},
        TuneKeyCase{"SpaceDuringTheCashWarningWithoutSound", Tune::CashWarning, false, false},
        TuneKeyCase{"SpaceDuringTheCashWarningMuted", Tune::CashWarning, false, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace cap::window_test
