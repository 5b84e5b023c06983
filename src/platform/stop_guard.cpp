// SPDX-License-Identifier: MIT
#include "platform/stop_guard.h"

#include <atomic>

namespace cap {

namespace {
// Counts the living guards, so with nested or overlapping guards stop_guarded() stays true until
// the last one is destroyed.
std::atomic<int> guards{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");
} // namespace

StopGuard::StopGuard() {
    guards.fetch_add(1);
}

StopGuard::~StopGuard() {
    guards.fetch_sub(1);
}

bool stop_guarded() {
    return guards.load() != 0;
}

} // namespace cap
