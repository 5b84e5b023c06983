// SPDX-License-Identifier: MIT
// Files on disk for the saved-game and high-score tests.
#pragma once
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cap::test {

inline std::string file_bytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The lines of a CR LF text file, without their line ends.
inline std::vector<std::string> crlf_lines(const std::string &bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        auto end = bytes.find("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

inline std::string join_crlf(const std::vector<std::string> &lines) {
    std::string s;
    for (const auto &l : lines) s += l + "\r\n";
    return s;
}

// One 128-byte high-score record.
using ScoreRecord = std::array<unsigned char, 128>;

inline ScoreRecord score_record(double score, const std::string &initials, unsigned char rest = 0) {
    ScoreRecord r{};
    auto bits = std::bit_cast<std::uint64_t>(score);
    for (int i = 0; i < 8; ++i) r[i] = static_cast<unsigned char>(bits >> (8 * i));
    for (int i = 8; i < 30; ++i) r[i] = ' ';
    for (std::size_t i = 0; i < 5; ++i) r[30 + i] = i < initials.size() ? initials[i] : ' ';
    for (int i = 35; i < 128; ++i) r[i] = rest;
    return r;
}

inline double record_score(const ScoreRecord &r) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(r[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

inline std::string record_initials(const ScoreRecord &r) {
    return std::string(reinterpret_cast<const char *>(r.data()) + 30, 5);
}

inline std::string table_bytes(const std::vector<ScoreRecord> &records) {
    std::string s;
    for (const auto &r : records) s.append(reinterpret_cast<const char *>(r.data()), r.size());
    return s;
}

// Record n (from 1) of a file's bytes; zeros beyond its end.
inline ScoreRecord record_in(const std::string &bytes, int n) {
    ScoreRecord r{};
    std::size_t start = static_cast<std::size_t>(n - 1) * 128;
    for (std::size_t i = 0; i < 128 && start + i < bytes.size(); ++i)
        r[i] = static_cast<unsigned char>(bytes[start + i]);
    return r;
}

// True when a table holds a score no game writes: in places 1 to 10, every
// score is a whole number of dollars from 0 to 1E+15 (NaN fails every test).
inline bool breaks_table_rules(const std::string &bytes) {
    for (int n = 1; n <= 10; ++n) {
        const double score = record_score(record_in(bytes, n));
        if (!(score >= 0 && score <= 1e15 && score == std::trunc(score))) return true;
    }
    return false;
}

} // namespace cap::test

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cap::test {

// While it lives, no file can grow beyond `bytes` (a full disk, also for the
// super-user); a write beyond fails with EFBIG instead of a signal.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

  private:
    struct rlimit saved {};
    void (*old_handler)(int) = nullptr;
};

// Runs the body as an ordinary user (the super-user writes into read-only
// folders) in a child process; false when that cannot be done here.
inline bool as_ordinary_user(const std::function<void()> &body, bool &passed) {
    const uid_t user = geteuid() == 0 ? 65534 : geteuid();
    if (geteuid() == 0) {
        std::error_code ec;
        std::filesystem::permissions(".", std::filesystem::perms::all, ec);
        for (const auto &e : std::filesystem::directory_iterator("."))
            if (::chown(e.path().c_str(), user, user) != 0) return false;
        if (::chown(".", user, user) != 0) return false;
    }
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(3);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 3);
}

} // namespace cap::test
