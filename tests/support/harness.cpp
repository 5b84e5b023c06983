// SPDX-License-Identifier: MIT
#include "support/harness.h"

#include <algorithm>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/random.h"
#include "economy/climate.h"
#include "game/final_summary.h"
#include "game/program.h"
#include "persist/saved_game.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "widgets/entry_field.h"
#include "widgets/game_exit.h"

namespace cap::test {

// Stands in for the game's front-end, so that a test can script the keys, set the clock and read
// the screen model. Resetting installs callbacks that record tones, bells and waits in these
// globals. The game then runs until it returns or an exception unwinds it, and the run functions
// turn that into a RunResult. Screen and state stay as they were at that moment for the test to
// inspect.
std::vector<Tone> tones;
int bells = 0;
double clock_seconds = 45296.78; // 12:34:56.78
double clock_step = 0;
int waits = 0;

namespace {

void test_await_input() {
    // Counted before the throw, so the wait that ends the script is included.
    ++waits;
    if (!key_waiting()) throw ScriptEnded{};
}
// A timed wait (for another game's lock, say) waits for real, briefly: it
// never ends the script, the caller's own condition ends it.
void test_await_input_for(double seconds) {
    // Sleeps at most 10 ms, so a caller asking for 5 seconds polls its condition again almost at
    // once.
    if (!key_waiting()) usleep(static_cast<useconds_t>(std::min(seconds, 0.01) * 1e6));
}
void test_present() {}
double test_time_of_day() {
    double t = clock_seconds;
    // The step applies after the reading: at 86399.5 with a step of 1.37 this call returns 86399.5
    // and the next one about 0.87. One subtraction is enough for steps of up to a day.
    clock_seconds += clock_step;
    if (clock_seconds >= 86400) clock_seconds -= 86400;
    return t;
}
void test_tone(double frequency, double seconds) {
    tones.push_back({frequency, seconds});
}
void test_bell() {
    ++bells;
}

} // namespace

void reset_screen() {
    restore_screen(ScreenModel{});
}

void reset_everything() {
    reset_screen();
    clear_keys();
    random_state = kRandomStart;
    reset_all_state();
    tones.clear();
    bells = 0;
    clock_seconds = 45296.78;
    clock_step = 0;
    waits = 0;
    platform.await_input = test_await_input;
    // Also removes a callback that an earlier test put here, as LockGivenUpAtTheFirstWait does
    // without restoring the old one.
    platform.await_input_for = test_await_input_for;
    platform.present = test_present;
    platform.key_wait = nullptr;
    platform.check_stop = nullptr;
    platform.time_of_day = test_time_of_day;
    platform.tone = test_tone;
    platform.bell = test_bell;
    after_last_year = final_summary; // as the program sets them
    save_request = save_game;
}

void press(std::initializer_list<std::string> keys) {
    for (const auto &k : keys) push_key(k);
}

void type(const std::string &chars) {
    for (char c : chars) push_key(std::string(1, c));
}

// Exceptions of other types pass through to the test.
RunResult run(const std::function<void()> &body) {
    try {
        body();
    } catch (const ScriptEnded &) {
        return {Outcome::ScriptEnded, 0, {}};
    } catch (const EndProgram &e) {
        return {Outcome::EndProgram, e.exit_status, e.message};
    } catch (const NewGame &) {
        return {Outcome::NewGame, 0, {}};
    }
    return {Outcome::Returned, 0, {}};
}

// A normal return is reported as EndProgram with the program's status and an empty message.
RunResult run_program_scripted() {
    try {
        int status = run_program();
        return {Outcome::EndProgram, status, {}};
    } catch (const ScriptEnded &) {
        return {Outcome::ScriptEnded, 0, {}};
    }
}

std::string row_text(int row) {
    return text_at(row, 1, kCols);
}

std::string text_at(int row, int col, int length) {
    // Columns count from 1, and the text is cut at the right edge, so it can be shorter than
    // length.
    std::string s;
    for (int c = col; c < col + length && c <= kCols; ++c)
        s += static_cast<char>(screen.at(row, c).code);
    return s;
}

const Cell &cell(int row, int col) {
    return screen.at(row, col);
}

std::string row_trimmed(int row) {
    std::string s = row_text(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string screen_dump() {
    std::string s;
    for (int r = 1; r <= kRows; ++r) {
        char label[8];
        snprintf(label, sizeof label, "%2d|", r);
        s += label + row_text(r) + "|\n";
    }
    return s;
}

void GameTest::SetUp() {
    reset_everything();
    // Saved before anything can fail, because GoogleTest calls TearDown even after a fatal failure
    // in SetUp.
    previous = std::filesystem::current_path();
    // Must be a writable array: mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/capitolium-test-XXXXXX";
    const char *made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder = made;
    std::filesystem::current_path(folder);
}

void GameTest::TearDown() {
    // Leaves the folder before deleting it.
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace cap::test
