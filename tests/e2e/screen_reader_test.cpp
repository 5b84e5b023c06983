// SPDX-License-Identifier: MIT
// The screen-reader mode where its players meet it: a narrow terminal, a
// terminal that cannot place the cursor, and a pipe. It writes lines only:
// no escape sequence, no colour, no alternate screen.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/short_of_cash_game.h"
#include "support/type_ahead.h"
#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

bool ends_with(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The last row with text on the terminal, and the cursor's row and column there.
struct LastLine {
    std::string text;
    int row = 0;
};
LastLine last_line(const ShownScreen &s) {
    for (int r = static_cast<int>(s.rows.size()); r >= 1; --r) {
        std::string row = s.row(r);
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty()) return {row, r};
    }
    return {};
}

bool prompt_is(Terminal &t, const std::string &end) {
    return t.wait_until([&](const ShownScreen &s) { return ends_with(last_line(s).text, end); });
}

// The cursor stands just behind the prompt, or a blank behind it.
void expect_cursor_behind_prompt(Terminal &t) {
    const LastLine line = last_line(t.shown());
    const std::string at = t.pane_format("#{cursor_y} #{cursor_x}");
    const std::string row = std::to_string(line.row - 1) + " ";
    const auto size = line.text.size();
    EXPECT_TRUE(at == row + std::to_string(size) || at == row + std::to_string(size + 1))
        << at << "\n"
        << t.shown().dump();
}

void expect_no_colours(const ShownScreen &s) {
    for (const auto &row : s.rows)
        for (const auto &cell : row) {
            EXPECT_EQ(cell.fg, -1) << s.dump();
            EXPECT_EQ(cell.bg, -1) << s.dump();
            if (cell.fg != -1 || cell.bg != -1) return;
        }
}

TEST(ScreenReader, PlaysInAFortyColumnTerminalWithTypingEchoedAndTakenBack) {
    Terminal t({.width = 40, .height = 25, .args = {"--screen-reader"}});
    ASSERT_TRUE(prompt_is(t, "(press any key to continue)"));
    expect_cursor_behind_prompt(t);
    t.keys({"Space"});
    ASSERT_TRUE(prompt_is(t, "/N) ?"));
    t.type("n");
    ASSERT_TRUE(prompt_is(t, "ENTER 1 OR 2"));
    t.type("2");
    ASSERT_TRUE(prompt_is(t, "ENTER SELECTION ?"));
    expect_cursor_behind_prompt(t);
    // The offers were said above the prompt, wrapped by the terminal itself.
    EXPECT_TRUE(t.expect_somewhere("5. REVIEW EXISTING INVESTMENTS"));

    t.type("5");
    ASSERT_TRUE(prompt_is(t, "ENTER SELECTION ? 5"));
    expect_cursor_behind_prompt(t);
    t.keys({"BSpace"});
    ASSERT_TRUE(prompt_is(t, "ENTER SELECTION ?"));
    expect_cursor_behind_prompt(t);
    t.keys({"C-c"});
    EXPECT_EQ(t.wait_exit(), 128 + SIGINT);
    EXPECT_EQ(t.settings_after(), t.settings_before());
    EXPECT_EQ(t.pane_format("#{alternate_on}"), "0");
    expect_no_colours(t.shown());
}

TEST(ScreenReader, PlaysOnADumbTerminalAndSavesWithSix) {
    Terminal t({.term = "dumb", .args = {"--screen-reader"}});
    ASSERT_TRUE(prompt_is(t, "(press any key to continue)"));
    t.keys({"Enter"});
    ASSERT_TRUE(prompt_is(t, "(Y/N) ?"));
    t.type("N");
    ASSERT_TRUE(prompt_is(t, "ENTER 1 OR 2"));
    t.type("1");
    ASSERT_TRUE(prompt_is(t, "ENTER SELECTION ?"));
    t.type("6");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(std::filesystem::exists(t.folder() / "CAPI.DAT"));
    EXPECT_TRUE(std::filesystem::exists(t.folder() / "ASSET.DAT"));
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

// The program with both ends a pipe: keys written in, lines read out. Options,
// more of the environment and files to start in the folder may be given.
struct PipedStart {
    std::vector<std::string> args = {"--screen-reader"};
    std::vector<std::string> env;
    std::vector<std::pair<std::string, std::string>> files;
};

class Piped {
  public:
    explicit Piped(const PipedStart &start = {}) {
        char pattern[] = "/tmp/capitolium-reader-XXXXXX";
        folder_ = mkdtemp(pattern);
        for (const auto &[name, contents] : start.files) {
            std::ofstream out(folder_ + "/" + name, std::ios::binary);
            out << contents;
        }
        std::vector<std::string> env = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
        env.insert(env.end(), start.env.begin(), start.env.end());
        std::vector<char *> argv = {const_cast<char *>(CAPITOLIUM_BINARY)}, envp;
        for (const auto &a : start.args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto &e : env) envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            close(in[1]);
            close(out[0]);
            if (chdir(folder_.c_str()) != 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Piped() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void send(const std::string &bytes) {
        ASSERT_EQ(write(to_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The bytes arrive while the game is stopped, all of them before it reads one.
    void send_while_stopped(const std::string &bytes) {
        int status = 0;
        ASSERT_EQ(kill(pid_, SIGSTOP), 0);
        ASSERT_EQ(waitpid(pid_, &status, WUNTRACED), pid_);
        ASSERT_TRUE(WIFSTOPPED(status));
        send(bytes);
        ASSERT_EQ(kill(pid_, SIGCONT), 0);
    }
    void close_input() {
        close(to_);
        to_ = -1;
    }
    // Reads until the output ends with the text (having grown beyond from);
    // false at the deadline.
    bool until_ends_with(const std::string &text, std::size_t from = 0) {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        while (!(output.size() > from && ends_with(output, text))) {
            if (std::chrono::steady_clock::now() > end) return false;
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(from_, buffer, sizeof buffer);
            if (n <= 0) return output.size() > from && ends_with(output, text);
            output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    int exit_status() {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) return -1;
            std::this_thread::sleep_for(10ms);
        }
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string output;

  private:
    std::string folder_;
    pid_t pid_ = 0;
    int to_ = -1, from_ = -1;
};

TEST(ScreenReader, ThroughAPipeEveryScreenIsSaidWithoutAnEscapeSequence) {
    Piped p;
    ASSERT_TRUE(p.until_ends_with("(press any key to continue) ")) << p.output;
    // Typed ahead at once: every screen between is said all the same.
    p.send(" n2");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? ")) << p.output;
    for (const char *said : {"DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ?\n", "ENTER 1 OR 2\n",
                             "6. EXIT AND SAVE CURRENT GAME\nENTER SELECTION ? "})
        EXPECT_NE(p.output.find(said), std::string::npos) << said << "\n" << p.output;
    p.send("7");
    ASSERT_TRUE(p.until_ends_with("\a")) << p.output; // refused: a beep, nothing echoed
    // Backspace says what it took back, then the prompt again.
    p.send("5\b4");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? \a5\ntook back 5\nENTER SELECTION ? 4"))
        << p.output.substr(p.output.size() - 60);
    p.send("\x1b");
    EXPECT_EQ(p.exit_status(), 0);
    EXPECT_EQ(p.output.find('\x1b'), std::string::npos) << p.output;
}

TEST(ScreenReader, TheEndOfTheInputEndsTheGameAfterItsLastKey) {
    Piped p;
    p.send(" n1");
    p.close_input();
    EXPECT_TRUE(p.until_ends_with("ENTER SELECTION ? \n")) << p.output;
    EXPECT_EQ(p.exit_status(), 128 + SIGHUP);
}

// The lines written, without the prompt left open at the end.
std::vector<std::string> lines_of(const std::string &output) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = output.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(output.substr(at, end - at));
    return lines;
}

std::size_t characters(const std::string &s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A figure cut at the end of a line: its "$" or sign left behind, or its
// digits, "%" or ")" carried over to the next line.
void expect_no_figure_cut(const std::vector<std::string> &lines, std::size_t width) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        EXPECT_LE(characters(line), width) << line;
        if (line.empty()) continue;
        EXPECT_TRUE(line.back() != '$' && line.back() != '-') << line;
        EXPECT_TRUE(line[0] != '%' && line[0] != ')' && line[0] != '.') << line;
        if (i + 1 < lines.size() && !lines[i + 1].empty() && is_digit(line.back())) {
            const std::string &next = lines[i + 1];
            // A menu's numbered line may follow a figure.
            const bool numbered = next.size() > 1 && is_digit(next[0]) && next[1] == '.';
            EXPECT_TRUE(!is_digit(next[0]) || numbered) << line << " / " << next;
        }
    }
}

TEST(ScreenReader, OnAPipeLinesAreCutAtColumnsBetweenWordsNeverInsideAFigure) {
    Piped p({.args = {"--screen-reader"}, .env = {"COLUMNS=40"}, .files = {}});
    p.send(" n2");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? ")) << p.output;
    p.send("1\r5\r");
    ASSERT_TRUE(p.until_ends_with("(Y/N) ? ")) << p.output;
    const auto lines = lines_of(p.output);
    expect_no_figure_cut(lines, 40);
    // The offers and the holding were said, cut into many lines.
    EXPECT_NE(p.output.find("RISK: "), std::string::npos) << p.output;
    EXPECT_NE(p.output.find("ITEM 1  "), std::string::npos) << p.output;
    p.send("\x1b");
    EXPECT_EQ(p.exit_status(), 0);

    // Without COLUMNS, a pipe is 80 wide.
    Piped wide;
    wide.send(" n2");
    ASSERT_TRUE(wide.until_ends_with("ENTER SELECTION ? ")) << wide.output;
    expect_no_figure_cut(lines_of(wide.output), 80);
    bool long_line = false;
    for (const auto &line : lines_of(wide.output)) long_line |= characters(line) > 60;
    EXPECT_TRUE(long_line) << wide.output;
    wide.send("\x1b");
    EXPECT_EQ(wide.exit_status(), 0);
}

// In a terminal the lines are cut at its own width, COLUMNS or not.
TEST(ScreenReader, InAFortyColumnTerminalNoLineIsCutInsideAFigure) {
    Terminal t({.width = 40, .height = 25, .args = {"--screen-reader"}});
    ASSERT_TRUE(prompt_is(t, "(press any key to continue)"));
    t.type(" n2");
    ASSERT_TRUE(prompt_is(t, "ENTER SELECTION ?"));
    t.type("1");
    t.keys({"Enter"});
    t.type("5");
    t.keys({"Enter"});
    ASSERT_TRUE(prompt_is(t, "(Y/N) ?"));
    const ShownScreen shown = t.shown();
    std::vector<std::string> rows;
    for (int r = 1; r <= static_cast<int>(shown.rows.size()); ++r) {
        std::string row = shown.row(r);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    expect_no_figure_cut(rows, 40);
    EXPECT_TRUE(t.expect_somewhere("ITEM 1  ")) << shown.dump();
    t.keys({"Escape"});
    EXPECT_EQ(t.wait_exit(), 0);
}

// F2, F3 and F4 as a terminal sends them.
const std::string kF2 = "\x1bOQ", kF3 = "\x1bOR", kF4 = "\x1bOS";

TEST(ScreenReader, TheKeysToHearAgainSayAndChangeNothing) {
    Piped p;
    p.send(" n2");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? ")) << p.output;
    std::size_t mark = p.output.size();
    p.send(kF2);
    ASSERT_TRUE(p.until_ends_with("\nENTER SELECTION ? ", mark)) << p.output.substr(mark);
    std::string said = p.output.substr(mark);
    // The whole screen, the economic line before the prompt.
    EXPECT_NE(said.find("6. EXIT AND SAVE CURRENT GAME\n"), std::string::npos) << said;
    EXPECT_NE(said.find("MONEY MARKET: 7.6%\nENTER SELECTION ? "), std::string::npos) << said;
    EXPECT_NE(said.find("CASH 105000  REAL ESTATE 0"), std::string::npos) << said;

    mark = p.output.size();
    p.send(kF3);
    ASSERT_TRUE(p.until_ends_with("\nENTER SELECTION ? ", mark)) << p.output.substr(mark);
    EXPECT_EQ(p.output.substr(mark),
              "\nCASH 105000  REAL ESTATE 0  STOCKS AND BONDS 0  OIL AND GAS 0  DEBT 0\nNET WORTH "
              "105000\nECONOMIC CLIMATE: EQUILIBRIUM  CERTAINTY: 50%  PRIME: 8.8%  MONEY MARKET: "
              "7.6%\nENTER SELECTION ? ");

    mark = p.output.size();
    p.send(kF4);
    ASSERT_TRUE(p.until_ends_with("\nENTER SELECTION ? ", mark)) << p.output.substr(mark);
    said = p.output.substr(mark);
    EXPECT_NE(said.find("\n1. "), std::string::npos) << said;
    EXPECT_EQ(said.find('\a'), std::string::npos) << said; // no key of the game: no bell

    // The game took none of them: a purchase, then the sell question.
    p.send("1\r5\r");
    ASSERT_TRUE(p.until_ends_with("SELL AN INVESTMENT (Y/N) ? ")) << p.output;
    mark = p.output.size();
    p.send(kF2 + kF3 + kF4);
    ASSERT_TRUE(p.until_ends_with("\nSELL AN INVESTMENT (Y/N) ? ", mark)) << p.output.substr(mark);
    // Each key's lines, then the prompt again: three times.
    for (std::size_t n = 0; n < 3; ++n) {
        said = p.output.substr(mark);
        std::size_t times = 0;
        for (std::size_t at = said.find("(Y/N) ? \n"); at != std::string::npos;
             at = said.find("(Y/N) ? \n", at + 1))
            ++times;
        if (times >= 2) break;
        ASSERT_TRUE(p.until_ends_with("\nSELL AN INVESTMENT (Y/N) ? ", p.output.size()));
    }
    said = p.output.substr(mark);
    EXPECT_NE(said.find("ITEM 1  "), std::string::npos) << said;
    p.send("N\r");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? ")) << p.output.substr(mark);
    p.send("\x1b");
    EXPECT_EQ(p.exit_status(), 0);
}

TEST(ScreenReader, TheCashShortfallIsSaidThroughAPipe) {
    Piped p(
        {.args = {"--screen-reader"}, .env = {}, .files = test_games::rich_but_short_of_cash()});
    p.send(" y");
    ASSERT_TRUE(p.until_ends_with("PRESS ANY KEY TO CONTINUE ")) << p.output; // $500,000
    p.send(" 2");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? ")) << p.output;
    const std::size_t mark = p.output.size();
    p.send("1\r");
    ASSERT_TRUE(p.until_ends_with("\nCASH REQUIRED !!\nENTER SELECTION ? "))
        << p.output.substr(mark);
    p.send("\x1b");
    EXPECT_EQ(p.exit_status(), 0);
}

TEST(ScreenReader, VerbatimKeepsTheScreensOwnWords) {
    Piped p({.args = {"--screen-reader=verbatim"}, .env = {}, .files = {}});
    p.send(" n");
    ASSERT_TRUE(p.until_ends_with("ENTER 1 OR 2")) << p.output;
    EXPECT_NE(p.output.find("STKS/BNDS 0  OIL/GAS 0"), std::string::npos) << p.output;
    EXPECT_NE(p.output.find("ECON CLMT: EQUILIBRIUM  CERT: 50 %  PRIME: 8.8 %  MNY MKT: 7.6 %"),
              std::string::npos)
        << p.output;
    p.send("2");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? ")) << p.output;
    EXPECT_NE(p.output.find(" UP "), std::string::npos) << p.output;
    EXPECT_NE(p.output.find(" DWN "), std::string::npos) << p.output;
    p.send("\x1b");
    EXPECT_EQ(p.exit_status(), 0);
}

using test::TypeAhead;

class ScreenReaderKeyQueue : public ::testing::TestWithParam<TypeAhead> {};

// Keys typed while the game reads none meet the same queue as in the terminal:
// 15 are kept in their order, the rest dropped with one beep. The keys are a 5
// and its rubbing out, again and again, each echoed on the prompt line or said.
TEST_P(ScreenReaderKeyQueue, KeepsFifteenKeysAndBeepsAtTheRest) {
    const TypeAhead &t = GetParam();
    Piped p;
    p.send(" n2");
    ASSERT_TRUE(p.until_ends_with("ENTER SELECTION ? ")) << p.output;
    const std::size_t mark = p.output.size();
    std::string storm;
    for (int i = 0; i < t.typed; ++i) storm += i % 2 == 0 ? '5' : '\b';
    p.send_while_stopped(storm);
    const std::string kTookBack = "\ntook back 5\nENTER SELECTION ? ";
    std::string heard(static_cast<std::size_t>(t.beeps), '\a');
    for (int i = 0; i < t.kept; ++i) heard += i % 2 == 0 ? "5" : kTookBack;
    ASSERT_TRUE(p.until_ends_with(heard)) << p.output.substr(mark);
    // A key typed once the queue has room again is taken: nothing more was.
    const bool five_shown = t.kept % 2 == 1;
    p.send(five_shown ? "\b" : "5");
    heard += five_shown ? kTookBack : "5";
    EXPECT_TRUE(p.until_ends_with(heard)) << p.output.substr(mark);
    EXPECT_EQ(p.output.substr(mark), heard);
    p.send("\x1b");
    EXPECT_EQ(p.exit_status(), 0);
}

// Each storm comes whole before the game reads a key of it.
std::vector<TypeAhead> single_storms() {
    std::vector<TypeAhead> cases;
    for (const TypeAhead &t : test::kTypeAhead)
        if (t.read_between == 0) cases.push_back(t);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Reader, ScreenReaderKeyQueue, ::testing::ValuesIn(single_storms()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace cap::e2e
