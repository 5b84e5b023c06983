// SPDX-License-Identifier: MIT
// Reading and replacing the game's files in the current folder. Every failure
// is a run error naming the file (the program ends); nothing here returns an
// error code.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace cap {

// The cause of a failed system call, in the game's upper-case words.
std::string cause_text(int error_number);

// A file open for reading, closed when it goes out of scope.
struct InputFile {
    int fd = -1;
    std::string name;
    std::string buffer; // bytes read but not yet handed out
    std::size_t pos = 0;
    bool at_end = false;

    InputFile() = default;
    InputFile(InputFile &&other) noexcept;
    InputFile &operator=(InputFile &&) = delete;
    InputFile(const InputFile &) = delete;
    ~InputFile();
};

// Opens a regular file for reading. It never blocks on a pipe or a device in
// the file's place, and refuses anything but a plain file. A missing file is
// a run error, or is created empty when create_missing is set.
InputFile open_input(const std::string &name, bool create_missing = false);

// The next line without its line end (CR LF, or LF alone); false at the end
// of the file. A line longer than max_length bytes is a run error.
bool read_line(InputFile &file, std::string &line, std::size_t max_length);

// The rest of the file; more than max_bytes is a run error.
std::string read_all(InputFile &file, std::size_t max_bytes);

struct FileContents {
    std::string name;
    std::string bytes;
};

// Replaces every file whole: all of them are first written to temporary files
// beside them and flushed to the disk, and only then renamed over the old ones,
// so that a failed write leaves all the old files as they were. A symbolic
// link in a file's place is replaced, never written through.
void replace_files(const std::vector<FileContents> &files);

// An advisory lock held on a lock file until it goes out of scope.
struct FileLock {
    int fd = -1;
    FileLock() = default;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&) = delete;
    FileLock(const FileLock &) = delete;
    ~FileLock();
};

// Waits for the exclusive lock on the lock file (created when missing).
// `owner` is the file the lock protects, named in a run error.
FileLock lock_exclusive(const std::string &lock_name, const std::string &owner);

} // namespace cap
