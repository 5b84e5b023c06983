// SPDX-License-Identifier: MIT
// Shared by the fuzz targets: a scratch folder as the current directory, file
// helpers, and a check that stops the run with a message libFuzzer reports.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace cap::fuzz {

// Every run works in one folder of its own, made on the first call.
inline void enter_scratch_folder() {
    static bool entered = false;
    if (entered) return;
    char pattern[] = "/tmp/capitolium-fuzz-XXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made) std::abort();
    std::filesystem::current_path(made);
    entered = true;
}

inline void write_file(const std::string &name, const std::string &bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The file's bytes, or nothing when it is missing.
inline std::optional<std::string> read_file(const std::string &name) {
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return std::nullopt;
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void remove_file(const std::string &name) {
    std::error_code ec;
    std::filesystem::remove_all(name, ec);
}

[[noreturn]] inline void fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace cap::fuzz

#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond)) ::cap::fuzz::fail(#cond, (detail));                                           \
    } while (0)
