// SPDX-License-Identifier: MIT
#include "frontend/common/stop_signals.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

#include "platform/stop_guard.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

std::atomic<int> stop_signal{0};

// Those with a default action of their own that is not an end (SIGCHLD,
// SIGWINCH, SIGCONT, SIGTSTP, ...) are left alone, and so are those of a
// crash and SIGXFSZ (a file too large is reported like a full disk).
constexpr int kStopSignals[] = {
    SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
    SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT,
};

template <typename F> void for_each_stop_signal(F f) {
    for (int sig : kStopSignals) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

} // namespace

sigset_t stop_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for_each_stop_signal([&](int sig) { sigaddset(&set, sig); });
    return set;
}

void handle_stop_signals(void (*handler)(int)) {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler;
    sa.sa_flags = 0;
    for_each_stop_signal([&](int sig) { sigaction(sig, &sa, nullptr); });
}

bool note_stop_signal(int sig) {
    int none = 0;
    if (stop_signal.compare_exchange_strong(none, sig)) return true;
    return stop_guarded();
}

int pending_stop_signal() {
    return stop_signal.load();
}

void end_if_stopped() {
    const int sig = pending_stop_signal();
    if (sig != 0) throw EndProgram{128 + sig, ""};
}

void die_of_signal(int sig) {
    if (sig != SIGQUIT) {
        signal(sig, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        raise(sig);
    }
    _exit(128 + sig);
}

int end_of_run(int status) {
    const int sig = pending_stop_signal();
    if (sig == 0) return status;
    std::fflush(nullptr);
    die_of_signal(sig);
}

} // namespace cap
