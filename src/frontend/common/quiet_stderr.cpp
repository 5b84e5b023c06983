// SPDX-License-Identifier: MIT
#include "frontend/common/quiet_stderr.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace cap {

// Swaps descriptor 2 itself, so stdio and direct writes are both diverted; flushing before each
// swap sends buffered text to the target it was written for.
int silence_stderr() {
    std::fflush(stderr);
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (const int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    return saved;
}

void restore_stderr(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

} // namespace cap
