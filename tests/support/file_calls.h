// SPDX-License-Identifier: MIT
// The C library's file calls as the game's code makes them, in a test program
// that links file_calls.cpp: each call is shown to the hook first, at its
// entry, so that a test can kill the process at that very moment (as kill -9
// or a power cut would) or make the call fail with an error of its choice.
#pragma once
#include <functional>
#include <string>

namespace cap::test {

// Given the call's name ("rename", "write", ...) and its first path ("" for a
// call on a descriptor); returns 0 to make the call, or an errno value that
// the call then fails with. Calls made by the hook itself pass straight on.
using FileCallHook = std::function<int(const std::string &call, const std::string &path)>;

// Set while it lives; the calls pass unseen again afterwards.
struct FileCallWatch {
    explicit FileCallWatch(FileCallHook hook);
    ~FileCallWatch();
    FileCallWatch(const FileCallWatch &) = delete;
    FileCallWatch &operator=(const FileCallWatch &) = delete;
};

} // namespace cap::test
