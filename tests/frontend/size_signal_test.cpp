// SPDX-License-Identifier: MIT
#include "frontend/terminal/size_signal.h"

#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>

namespace cap {
namespace {

bool readable_now(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// A size change that comes before the wait starts must still end the wait:
// the pipe stays readable until the change is taken.
TEST(SizeSignal, AChangeBeforeTheWaitIsKeptUntilTaken) {
    ASSERT_TRUE(watch_terminal_size());
    ASSERT_TRUE(watch_terminal_size()) << "a second call keeps the first pipe";
    const int fd = size_change_fd();
    ASSERT_GE(fd, 0);
    take_size_change();
    EXPECT_FALSE(readable_now(fd));
    EXPECT_FALSE(take_size_change());

    raise(SIGWINCH);
    raise(SIGWINCH);
    EXPECT_TRUE(readable_now(fd));
    EXPECT_TRUE(take_size_change()) << "two changes are one";
    EXPECT_FALSE(readable_now(fd));
    EXPECT_FALSE(take_size_change());
}

// A storm of changes cannot block the handler: the pipe fills and the
// changes are still one.
TEST(SizeSignal, AStormOfChangesNeitherBlocksNorIsLost) {
    ASSERT_TRUE(watch_terminal_size());
    take_size_change();
    for (int i = 0; i < 100000; ++i) raise(SIGWINCH);
    EXPECT_TRUE(take_size_change());
    EXPECT_FALSE(take_size_change());
}

} // namespace
} // namespace cap
