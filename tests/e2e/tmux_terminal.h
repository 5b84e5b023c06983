// SPDX-License-Identifier: MIT
// The real program in a real terminal emulator: tmux runs it in a pseudo-
// terminal on a private server, and the tests read the screen tmux shows.
// Every wait has a deadline, so a test fails with the screen dump instead of
// hanging.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace cap::e2e {

using namespace std::chrono_literals;
inline constexpr auto kDeadline = 10s;

struct CommandResult {
    int status = -1; // exit status, 128 + signal when killed, -1 when it could not run
    std::string output;
};

// Runs a program (no shell) and returns its exit status and standard output;
// standard input is /dev/null. Killed after the timeout.
CommandResult run_command(const std::vector<std::string> &argv,
                          std::chrono::milliseconds timeout = 10s, bool with_stderr = false);

// One cell as the terminal shows it. Colours are ANSI numbers as the
// terminal got them (0-7, 8-15 bright, up to 255), -1 for the terminal's own.
struct ShownCell {
    std::string glyph = " "; // UTF-8
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
};

struct ShownScreen {
    std::vector<std::vector<ShownCell>> rows;
    // Rows and columns from 1.
    std::string text(int row, int col, int length) const;
    std::string row(int row) const;
    const ShownCell &at(int row, int col) const;
    std::string dump() const;
};

// The game's colours (0-15) as a terminal with 16 colours receives them.
int ansi_of(int game_colour);

struct TerminalSetup {
    int width = 80, height = 25;
    std::string term = "tmux-256color";
    std::string lang = "C.UTF-8";
    // More environment for the program, as NAME=value.
    std::vector<std::string> env = {};
    // Files put into the game's folder before it starts.
    std::vector<std::pair<std::string, std::string>> files = {};
    // The program's command line after its name.
    std::vector<std::string> args = {};
    // A command the program runs under (strace and its options), none when empty.
    std::vector<std::string> under = {};
};

class Terminal {
  public:
    explicit Terminal(const TerminalSetup &setup = {});
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // tmux key names ("Escape", "Enter", "Up", "F1", "C-c"), one by one.
    void keys(const std::vector<std::string> &names);
    // Literal characters.
    void type(const std::string &text);
    // Raw bytes, in hexadecimal ("e9", "c0", "af"), whatever the encoding.
    void bytes(const std::vector<std::string> &hex);
    void resize(int width, int height);

    std::string plain() const;
    ShownScreen shown() const;

    // Polls the screen until the check holds; false after the deadline.
    bool wait_until(const std::function<bool(const ShownScreen &)> &check,
                    std::chrono::milliseconds deadline = kDeadline) const;
    // Waits for the text at the position; false (and a test failure with the
    // screen dump) when it does not come.
    bool expect_text(int row, int col, const std::string &text,
                     std::chrono::milliseconds deadline = kDeadline) const;
    // Waits until the text is somewhere on the screen.
    bool expect_somewhere(const std::string &text,
                          std::chrono::milliseconds deadline = kDeadline) const;

    // The game's process while it runs (0 when it has ended or was not found).
    pid_t game_pid() const;
    // Waits for the program to end and returns its exit status (-1 at the deadline).
    int wait_exit(std::chrono::milliseconds deadline = kDeadline) const;
    // Terminal settings (stty -g) before the program started and after it ended.
    std::string settings_before() const;
    std::string settings_after() const;
    // A tmux format of the pane, e.g. "#{cursor_flag}".
    std::string pane_format(const std::string &format) const;
    // Closes the pane as a closed terminal window would.
    void close_pane();

    const std::filesystem::path &folder() const { return play_; }

  private:
    CommandResult tmux(std::vector<std::string> args) const;
    std::filesystem::path root_, play_, run_;
    std::string socket_;
    pid_t pane_pid_ = 0;
};

// The start that the tests of a new game share: the title, the rules, "n"
// for a new game and "2" for a colour monitor, recorded once with the game
// (tests/recordings/new-game-start.rec) and replayed as fast as it goes, its
// clock and so the year's offers included. The setup with that replay added.
TerminalSetup recorded_start(TerminalSetup setup = {});
// Waits for the year menu of the recorded start; its keyboard is the test's.
bool at_year_menu(const Terminal &t);

// From the title of the saved game of support/short_of_cash_game.h through its
// fanfare (and the $500,000 screen) to its year menu, where "1" then brings
// the cash warning. A fatal failure of the test when a screen does not come.
void to_the_saved_games_year_menu(Terminal &t);
// The year menu waiting again, the cash warning gone.
bool back_at_the_year_menu(const ShownScreen &s);

} // namespace cap::e2e
