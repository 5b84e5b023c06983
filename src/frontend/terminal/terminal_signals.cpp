// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include "frontend/terminal/terminal_signals.h"

#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace cap {

namespace {

volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t reset_armed = 0;

termios saved_termios{};
bool have_termios = false;

// Attributes off, cursor shown, keypad to normal, the normal screen back.
char reset_sequence[512];
std::size_t reset_length = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void die_of(int sig) {
    emergency_terminal_reset();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void on_stop(int sig) {
    if (stop_signal != 0) die_of(sig); // asked twice: the game is not listening
    stop_signal = sig;
}

void on_crash(int sig) {
    die_of(sig);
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
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_stop;
    sa.sa_flags = 0; // no restart: a blocked read returns so the wait can end
    for (int sig : kStopSignals) sigaction(sig, &sa, nullptr);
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

int pending_stop_signal() {
    return stop_signal;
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

SignalsHeld::SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kStopSignals) sigaddset(&set, sig);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace cap
