// SPDX-License-Identifier: MIT
#include "frontend/terminal/size_signal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cap {

namespace {

// Carries size changes from the signal handler to the waiting code through a pipe: the handler
// writes a byte, a poll on the read end wakes, and take_size_change() empties it. Both ends are -1
// while nothing is watched.
int pipe_ends[2] = {-1, -1};

void on_size_change(int) {
    // The signal may land between a failed call and its caller's look at errno.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already says that the size changed.
    [[maybe_unused]] ssize_t n = write(pipe_ends[1], &byte, 1);
    errno = saved;
}

} // namespace

bool watch_terminal_size() {
    if (pipe_ends[0] >= 0) return true;
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the draining read
    // returns once it is empty.
    if (pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        pipe_ends[0] = pipe_ends[1] = -1;
        return false;
    }
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_size_change;
    sa.sa_flags = SA_RESTART;
    if (sigaction(SIGWINCH, &sa, nullptr) != 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        pipe_ends[0] = pipe_ends[1] = -1;
        return false;
    }
    return true;
}

int size_change_fd() {
    return pipe_ends[0];
}

bool take_size_change() {
    if (pipe_ends[0] < 0) return false;
    bool changed = false;
    char bytes[64];
    for (;;) {
        // Reads until empty, so 100 waiting bytes take two reads and count as one change.
        const ssize_t n = read(pipe_ends[0], bytes, sizeof bytes);
        if (n > 0) {
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return changed;
    }
}

bool terminal_size(int &lines, int &cols) {
    winsize size{};
    // Standard input is asked when output gives no size; on failure lines and cols stay untouched.
    for (int fd : {STDOUT_FILENO, STDIN_FILENO})
        if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            lines = size.ws_row;
            cols = size.ws_col;
            return true;
        }
    return false;
}

} // namespace cap
