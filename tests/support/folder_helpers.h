// SPDX-License-Identifier: MIT
// The folder the saved-game and high-score tests play in: played in as an
// ordinary user with its permissions changed, and locked by another game.
#pragma once
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include "persist/file_access.h"
#include "platform/services.h"
#include "support/harness.h"
#include "support/persist_helpers.h"

namespace cap::test {

// Runs the body as an ordinary user (see as_ordinary_user): the test fails
// when the body fails, or when that cannot be done here.
inline void expect_as_ordinary_user(const std::function<void()> &body) {
    bool passed = false;
    ASSERT_TRUE(as_ordinary_user(body, passed));
    EXPECT_TRUE(passed);
}

// While it lives, the test's folder has only the permissions given; then all
// of its owner's again, so that the folder can be cleared.
class FolderPermissions {
  public:
    explicit FolderPermissions(std::filesystem::perms perms) {
        std::filesystem::permissions(".", perms);
    }
    ~FolderPermissions() {
        std::error_code ec;
        std::filesystem::permissions(".", std::filesystem::perms::owner_all, ec);
    }
    FolderPermissions(const FolderPermissions &) = delete;
    FolderPermissions &operator=(const FolderPermissions &) = delete;
};

// Another game's lock on the folder of `file`, given up the first time the
// game waits for it; shown() is what the bottom row showed at that moment.
class LockGivenUpAtTheFirstWait {
  public:
    explicit LockGivenUpAtTheFirstWait(const std::string &file) : other_(lock_folder_of(file)) {
        held_ = &other_;
        shown_.clear();
        platform.await_input_for = [](double) {
            shown_ = row_text(25);
            ::close(held_->fd); // the other game is done
            held_->fd = -1;
        };
    }
    LockGivenUpAtTheFirstWait(const LockGivenUpAtTheFirstWait &) = delete;
    LockGivenUpAtTheFirstWait &operator=(const LockGivenUpAtTheFirstWait &) = delete;

    bool taken() const { return other_.fd >= 0; }
    const std::string &shown() const { return shown_; }

  private:
    FolderLock other_;
    static inline FolderLock *held_ = nullptr;
    static inline std::string shown_;
};

} // namespace cap::test
