// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include "frontend/terminal/terminal_signals.h"

#include "frontend/common/stop_signals.h"

#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace cap {

namespace {

volatile std::sig_atomic_t reset_armed = 0;

termios saved_termios{};
bool have_termios = false;

// Attributes off, cursor shown, keypad to normal, the normal screen back.
char reset_sequence[512];
std::size_t reset_length = 0;

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void on_stop(int sig) {
    if (note_stop_signal(sig)) return;
    emergency_terminal_reset(); // asked twice: the game is not listening
    die_of_signal(sig);
}

// Dies as the crash would have, with its core dump, once the terminal is back.
void on_crash(int sig) {
    emergency_terminal_reset();
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

void append_cap(const char *name) {
    char *s = tigetstr(const_cast<char *>(name));
    if (s == nullptr || s == reinterpret_cast<char *>(-1)) return;
    std::size_t n = std::strlen(s);
    if (reset_length + n > sizeof reset_sequence) return;
    std::memcpy(reset_sequence + reset_length, s, n);
    reset_length += n;
}

void reset_at_exit() {
    if (reset_armed) emergency_terminal_reset();
}

} // namespace

void install_terminal_signals() {
    have_termios = tcgetattr(STDIN_FILENO, &saved_termios) == 0;
    handle_stop_signals(on_stop);
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_crash;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
    // A file-size limit makes a write fail like a full disk (reported, the old
    // files kept) instead of killing the game with the terminal still set up.
    signal(SIGXFSZ, SIG_IGN);
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(reset_at_exit) == 0;
}

void remember_terminal_reset() {
    reset_length = 0;
    append_cap("sgr0");
    append_cap("cnorm");
    append_cap("rmkx");
    append_cap("rmcup");
    reset_armed = 1;
}

void forget_terminal_reset() {
    reset_armed = 0;
}

void emergency_terminal_reset() {
    if (!reset_armed) return;
    reset_armed = 0;
    if (reset_length > 0) {
        // Never blocks: a terminal that takes no output (stopped, gone) must
        // not keep the program from ending.
        const int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
        ssize_t ignored = write(STDOUT_FILENO, reset_sequence, reset_length);
        (void)ignored;
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
    }
    if (have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
}

} // namespace cap
