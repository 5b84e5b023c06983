// SPDX-License-Identifier: MIT
#include "tmux_terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace cap::e2e {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, with no error. Callers count on this: a
// process can vanish from /proc between being listed and being read.
std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Strips the end only; leading blanks stay. The files and tmux answers read here end in a newline
// that would spoil a comparison.
std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// The environment tmux and the programs it starts see.
std::vector<std::string> base_environment() {
    // Built from nothing, not copied from the test's own environment, so a variable not named here
    // cannot change how tmux or the program behaves.
    std::vector<std::string> env;
    if (const char *path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    else
        env.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
    if (const char *home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
    // A sanitizer build's settings reach the program too, but for the leak
    // check at exit: stopping the world for it can spin when the program's
    // terminal has just been closed, and leaks are the in-process tests' job.
    for (const char *name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    // The leak setting is appended last, so it wins over a detect_leaks given earlier in the same
    // variable.
    if (const char *value = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + value + ":detect_leaks=0");
    env.push_back("LANG=C.UTF-8");
    env.push_back("TERM=xterm-256color");
    return env;
}

// Reads a capture made with escape sequences into cells.
void apply_sgr(const std::string &params, ShownCell &pen) {
    // Changes the pen by the numbers between "ESC[" and "m". "1;38;5;10" becomes 1, 38, 5, 10:
    // bold on, then foreground 10, with the two numbers after 38 skipped.
    std::vector<int> p;
    std::string number;
    // The added ";" flushes the last number. An empty number counts as 0, so a bare "ESC[m" resets
    // the pen.
    for (char c : params + ";") {
        if (c == ';' || c == ':') {
            p.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            number.clear();
        } else {
            number += c;
        }
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        int v = p[i];
        if (v == 0) {
            pen.fg = pen.bg = -1;
            pen.bold = pen.reverse = false;
        } else if (v == 1) {
            pen.bold = true;
        } else if (v == 22) {
            pen.bold = false;
        } else if (v == 7) {
            pen.reverse = true;
        } else if (v == 27) {
            pen.reverse = false;
        } else if (v >= 30 && v <= 37) {
            // The plain colours give 0 to 7 and the bright ones 8 to 15, the same numbering as the
            // first 16 of the 256 colours and as ansi_of, so tests can compare them whichever form
            // tmux wrote.
            pen.fg = v - 30;
        } else if (v >= 90 && v <= 97) {
            pen.fg = v - 90 + 8;
        } else if (v == 39) {
            pen.fg = -1;
        } else if (v >= 40 && v <= 47) {
            pen.bg = v - 40;
        } else if (v >= 100 && v <= 107) {
            pen.bg = v - 100 + 8;
        } else if (v == 49) {
            pen.bg = -1;
        } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? pen.fg : pen.bg) = p[i + 2];
            i += 2;
        }
    }
}

// The pen lives outside the rows: a colour set on one line holds on the next until another
// sequence changes it. Each cell is a copy of the pen as it stood when its glyph came.
ShownScreen parse_capture(const std::string &captured) {
    ShownScreen screen;
    std::vector<ShownCell> row;
    ShownCell pen;
    std::size_t i = 0;
    while (i < captured.size()) {
        unsigned char c = static_cast<unsigned char>(captured[i]);
        if (c == '\n') {
            screen.rows.push_back(row);
            row.clear();
            ++i;
        } else if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
            // A control sequence runs to its first byte from 0x40 to 0x7e. Only those ending in
            // "m" matter here; others are skipped, and one cut off by the end of the capture ends
            // the loop.
            std::size_t j = i + 2;
            while (j < captured.size() && !(captured[j] >= 0x40 && captured[j] <= 0x7e)) ++j;
            if (j < captured.size() && captured[j] == 'm')
                apply_sgr(captured.substr(i + 2, j - i - 2), pen);
            i = j + 1;
        } else if (c == 0x1b) {
            i += 2; // another escape (character set): not a cell
        } else {
            // The first byte of a UTF-8 character tells its length: 0xe2 begins one of three
            // bytes. The whole character becomes one cell, so columns count characters, not bytes.
            std::size_t n = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
            ShownCell cell = pen;
            cell.glyph = captured.substr(i, n);
            row.push_back(cell);
            i += n;
        }
    }
    if (!row.empty()) screen.rows.push_back(row);
    return screen;
}

// A zombie counts as ended: it has exited and only waits for its parent to collect it. A pid of 0,
// which game_pid gives when it finds no game, is not alive either.
bool process_alive(pid_t pid) {
    if (pid <= 0) return false;
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The state letter follows the program's name in parentheses. That name may itself hold spaces
    // or ")", so the last ")" is the one to look for.
    auto close = stat.rfind(')');
    if (stat.empty() || close == std::string::npos || close + 2 >= stat.size()) return false;
    return stat[close + 2] != 'Z';
}

} // namespace

// Runs a program with no input and collects its output. The status is its exit code, or 128 plus
// the signal that ended it; one that overruns the timeout is killed and so gives 128 + 9 = 137.
CommandResult run_command(const std::vector<std::string> &argv, std::chrono::milliseconds timeout,
                          bool with_stderr) {
    CommandResult result;
    int out[2];
    if (pipe(out) != 0) return result;
    std::vector<std::string> env = base_environment();
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(with_stderr ? out[1] : null, 2);
        close(out[0]);
        std::vector<char *> args, envp;
        for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        for (const auto &e : env) envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        // On success this does not return. Reaching the next line means the program could not be
        // started, and 127 is the shell's status for that. _exit leaves the parent's buffered
        // output and exit handlers alone in this forked copy.
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    // Reads until the program has ended; a server it left behind may hold the
    // pipe open, so the end of the program is what counts, not the end of the pipe.
    auto end = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    int status = 0;
    bool ended = false;
    while (!ended) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        // The end is checked before the pipe is drained, so the last round still picks up what the
        // program wrote just before it ended. Draining in every round also keeps a talkative
        // program from blocking on a full pipe.
        ended = waitpid(pid, &status, WNOHANG) == pid;
        pollfd p{out[0], POLLIN, 0};
        // While the program runs, a quiet pipe holds this up for 20 ms at most before the end and
        // the timeout are looked at again. After the end it takes only what is already there.
        while (poll(&p, 1, ended ? 0 : 20) > 0) {
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(out[0]);
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.status = 128 + WTERMSIG(status);
    return result;
}

// Rows and columns count from 1 and the length is in cells. Cells off the screen add a blank
// cell's glyph instead of failing.
std::string ShownScreen::text(int row, int col, int length) const {
    std::string s;
    for (int c = col; c < col + length; ++c) s += at(row, c).glyph;
    return s;
}

std::string ShownScreen::row(int r) const {
    if (r < 1 || r > static_cast<int>(rows.size())) return "";
    return text(r, 1, static_cast<int>(rows[r - 1].size()));
}

// Any position may be asked for. The blank is static because a reference to it is returned; a
// reference to a real cell lasts only as long as this screen's rows do.
const ShownCell &ShownScreen::at(int row, int col) const {
    static const ShownCell blank;
    if (row < 1 || row > static_cast<int>(rows.size())) return blank;
    const auto &r = rows[row - 1];
    if (col < 1 || col > static_cast<int>(r.size())) return blank;
    return r[col - 1];
}

std::string ShownScreen::dump() const {
    std::string s = "--- screen ---\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string label = std::to_string(r + 1);
        if (label.size() < 2) label = " " + label;
        s += label + "|" + row(static_cast<int>(r + 1)) + "|\n";
    }
    return s;
}

int ansi_of(int game_colour) {
    // The game's colours have blue as bit 1 and red as bit 4, ANSI has them the other way round;
    // green and the bright bit 8 stay. So 1 (blue) gives 4, 12 gives 1 + 8 = 9, and 10 stays 10.
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[game_colour & 7] + (game_colour & 8);
}

// Starts the program in a tmux session of its own. A failure is reported to the test but not
// thrown, so the object exists even when nothing runs in it.
Terminal::Terminal(const TerminalSetup &setup) {
    char pattern[] = "/tmp/capitolium-e2e-XXXXXX";
    const char *made = mkdtemp(pattern);
    if (made == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    root_ = made;
    play_ = root_ / "play";
    run_ = root_ / "run";
    fs::create_directories(play_);
    fs::create_directories(run_);
    // A socket of its own means a tmux server of its own: tests do not meet each other's sessions
    // or those of the user.
    socket_ = (run_ / "tmux.socket").string();
    for (const auto &[name, content] : setup.files) write_file(play_ / name, content);

    // Without a status line the pane gets every row asked for, so 80 x 25 really is 25 rows. With
    // no escape time tmux does not hold back an Esc to see whether more follows.
    write_file(run_ / "tmux.conf", "set -g status off\n"
                                   "set -g escape-time 0\n"
                                   "set -g history-limit 0\n"
                                   "set -g default-terminal tmux-256color\n");
    // The program between two snapshots of the terminal settings; the pane then
    // stays as the program left it until the server is closed. The script goes
    // on after Ctrl-C, as the player's interactive shell does when the program
    // dies of it.
    std::string run = quoted(run_.string());
    std::string exports;
    // Exported in the script, these reach the program but not the tmux server.
    for (const std::string &e : setup.env) exports += "export " + quoted(e) + "\n";
    std::string command;
    for (const std::string &u : setup.under) command.append(quoted(u)).append(" ");
    command.append(quoted(CAPITOLIUM_BINARY));
    // append rather than "text" + std::string: GCC 12 warns falsely (-Wrestrict) on that at -O3.
    for (const std::string &a : setup.args) command.append(" ").append(quoted(a));
    // The order matters to the readers: "after" is written before "status", so the settings are
    // there once wait_exit returns. The status is written under another name and then moved, so it
    // is never seen half written. The trap is a command, not an ignored signal, because an ignored
    // one would be inherited by the program.
    write_file(run_ / "wrapper.sh",
               "cd " + quoted(play_.string()) + " || exit 1\n" +
                   "export TERM=" + quoted(setup.term) + " LANG=" + quoted(setup.lang) + "\n" +
                   "unset LC_ALL LC_CTYPE LANGUAGE\n" + "trap : INT\n" + exports + "stty -g > " +
                   run + "/before\n" + command + "\n" + "status=$?\n" + "stty -g > " + run +
                   "/after\n" + "echo $status > " + run + "/status.tmp\n" + "mv " + run +
                   "/status.tmp " + run + "/status\n" + "exec sleep 600\n");
    CommandResult started =
        tmux({"-f", (run_ / "tmux.conf").string(), "new-session", "-d", "-x",
              std::to_string(setup.width), "-y", std::to_string(setup.height), "-P", "-F",
              "#{pane_pid}", "bash " + quoted((run_ / "wrapper.sh").string())});
    if (started.status != 0) {
        ADD_FAILURE() << "tmux did not start: " << started.output;
        return;
    }
    // The format given to new-session makes tmux print the pid of the pane's process, from which
    // game_pid finds the game.
    pane_pid_ = static_cast<pid_t>(std::atoi(started.output.c_str()));
}

Terminal::~Terminal() {
    // The server goes first, as its socket lies in the folder removed below. Errors of that
    // removal are dropped, so that it does not throw out of a destructor.
    if (!socket_.empty()) tmux({"kill-server"});
    pid_t pid = game_pid();
    if (pid > 0) kill(pid, SIGKILL);
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

CommandResult Terminal::tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    // Standard error is collected too, so a failure to start can show what tmux said.
    return run_command(args, 10s, true);
}

// Names such as "Enter" or "Escape" are looked up by tmux as keys, one call for each. For plain
// text use type, whose -l sends "Enter" as five letters.
void Terminal::keys(const std::vector<std::string> &names) {
    for (const auto &name : names) tmux({"send-keys", "-t", "0", name});
}

void Terminal::type(const std::string &text) {
    tmux({"send-keys", "-t", "0", "-l", text});
}

// All the bytes go in one call. To send a sequence in pieces, call this once for each piece.
void Terminal::bytes(const std::vector<std::string> &hex) {
    std::vector<std::string> args = {"send-keys", "-t", "0", "-H"};
    args.insert(args.end(), hex.begin(), hex.end());
    tmux(args);
}

void Terminal::resize(int width, int height) {
    tmux({"resize-window", "-t", "0", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string Terminal::plain() const {
    return tmux({"capture-pane", "-p", "-t", "0"}).output;
}

ShownScreen Terminal::shown() const {
    // -e keeps the colours as escape sequences and -N the spaces at the ends of lines; without it,
    // coloured blanks at the right edge would be missing from the rows.
    return parse_capture(tmux({"capture-pane", "-p", "-e", "-N", "-t", "0"}).output);
}

// Looks at the screen at least once, even with a deadline of 0. Running out of time gives false
// but no test failure, so a test can also use this to show that something does not appear.
bool Terminal::wait_until(const std::function<bool(const ShownScreen &)> &check,
                          std::chrono::milliseconds deadline) const {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (check(shown())) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

bool Terminal::expect_text(int row, int col, const std::string &text,
                           std::chrono::milliseconds deadline) const {
    int length = 0;
    // Counts characters by leaving out UTF-8 continuation bytes (10xxxxxx), since the screen is
    // compared by cells: "é" is two bytes but one cell.
    for (unsigned char c : text) length += (c & 0xc0) != 0x80;
    bool ok = wait_until([&](const ShownScreen &s) { return s.text(row, col, length) == text; },
                         deadline);
    if (!ok)
        ADD_FAILURE() << "expected \"" << text << "\" at row " << row << ", column " << col << "\n"
                      << shown().dump();
    return ok;
}

// Searches row by row, so a text that wraps onto the next row is not found.
bool Terminal::expect_somewhere(const std::string &text, std::chrono::milliseconds deadline) const {
    bool ok = wait_until(
        [&](const ShownScreen &s) {
            for (std::size_t r = 1; r <= s.rows.size(); ++r)
                if (s.row(static_cast<int>(r)).find(text) != std::string::npos) return true;
            return false;
        },
        deadline);
    if (!ok) ADD_FAILURE() << "expected \"" << text << "\" on the screen\n" << shown().dump();
    return ok;
}

// Gives 0 when no game runs: before it has started, after it has ended, or when tmux did not
// start.
pid_t Terminal::game_pid() const {
    if (pane_pid_ <= 0) return 0;
    struct Process {
        pid_t pid, parent;
        bool game;
    };
    // All processes are gathered before any is judged, because a grandchild can only be told once
    // its parent's entry is known too.
    std::vector<Process> all;
    for (const auto &entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = read_file(entry.path() / "stat");
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // Behind the name come the state and the parent: "123 (a b) S 45" reads as S and 45.
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        // A game that has ended but is not yet collected by the script is no longer running.
        if (state == 'Z') continue;
        std::error_code ec;
        const std::string exe = fs::read_symlink(entry.path() / "exe", ec).string();
        all.push_back(
            {std::atoi(name.c_str()), parent, exe.find("capitolium") != std::string::npos});
    }
    // The pane's child, or its grandchild when the program runs under another.
    for (const Process &p : all) {
        if (p.parent == pane_pid_ && p.game) return p.pid;
        if (p.parent != pane_pid_) continue;
        for (const Process &q : all)
            if (q.parent == p.pid && q.game) return q.pid;
    }
    return 0;
}

// Waits for the script's status file, not for the process. The value is the shell's $?, so a
// program killed by a signal gives 128 plus its number. Running out of time fails the test and
// gives -1.
int Terminal::wait_exit(std::chrono::milliseconds deadline) const {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(run_ / "status")) return std::atoi(read_file(run_ / "status").c_str());
        std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "the program did not end\n" << shown().dump();
    return -1;
}

std::string Terminal::settings_before() const {
    return trim(read_file(run_ / "before"));
}
// Call this after wait_exit; before the program has ended the file is not there and the result is
// empty.
std::string Terminal::settings_after() const {
    return trim(read_file(run_ / "after"));
}

std::string Terminal::pane_format(const std::string &format) const {
    return trim(tmux({"display-message", "-p", "-t", "0", format}).output);
}

void Terminal::close_pane() {
    // Looked up before the pane is killed: the game is found through the pane's process, and once
    // that is gone the link is lost.
    pid_t game = game_pid();
    tmux({"kill-pane", "-t", "0"});
    // Returns when the game has ended or the deadline has passed, without telling which; a test
    // that cares must check.
    auto end = std::chrono::steady_clock::now() + kDeadline;
    while (process_alive(game) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
}

// The setup is taken by value, so the caller's own stays as it was; the replay's arguments go
// behind those it already has.
TerminalSetup recorded_start(TerminalSetup setup) {
    const std::vector<std::string> replay = {
        "--replay", CAPITOLIUM_RECORDINGS "/new-game-start.rec", "--replay-speed", "0"};
    setup.args.insert(setup.args.end(), replay.begin(), replay.end());
    return setup;
}

bool at_year_menu(const Terminal &t) {
    return t.expect_text(23, 30, "ENTER SELECTION ?");
}

// Each key is sent only after its prompt is on the screen. The setup must bring a saved game, as
// "y" continues it. A failed ASSERT leaves only this function, so a caller that must not go on has
// to check HasFatalFailure.
void to_the_saved_games_year_menu(Terminal &t) {
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    t.keys({"Space"});
    ASSERT_TRUE(t.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    t.type("y");
    ASSERT_TRUE(t.expect_text(21, 28, "PRESS ANY KEY TO CONTINUE"));
    t.keys({"Space"});
    ASSERT_TRUE(t.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    t.type("2");
    ASSERT_TRUE(t.expect_text(23, 30, "ENTER SELECTION ?"));
}

bool back_at_the_year_menu(const ShownScreen &s) {
    // Both conditions are needed: the prompt must be there and the warning gone from row 22. The
    // 17 is the length of the prompt's text.
    return s.row(22).find("CASH REQUIRED") == std::string::npos &&
           s.text(23, 30, 17) == "ENTER SELECTION ?";
}

} // namespace cap::e2e
