// SPDX-License-Identifier: MIT
// Reading the game's files and locking their folder. A file that cannot be
// read is a run error naming the file (the program ends), unless the caller
// asks for the cause to report it later.
#pragma once
#include <cstddef>
#include <string>

namespace cap {

// The cause of a failed system call, in the game's upper-case words ("FILE NOT
// FOUND", "DISK FULL"); reads and writes nothing.
std::string cause_text(int error_number);

// A file open for reading, closed when it goes out of scope; or the bytes of
// a file already read, handed out from `buffer` alone (fd < 0).
struct InputFile {
    int fd = -1;
    std::string name;
    std::string buffer; // bytes read but not yet handed out
    std::size_t pos = 0;
    bool at_end = false;

    InputFile() = default;
    InputFile(InputFile &&other) noexcept;
    InputFile &operator=(InputFile &&other) noexcept;
    InputFile(const InputFile &) = delete;
    ~InputFile();
};

// Opens a plain file for reading. It never blocks on a pipe or a device in the
// file's place, and refuses anything but a plain file. A missing file is a run
// error (shown on the screen; the program ends), or is created empty when
// create_missing is set.
InputFile open_input(const std::string &name, bool create_missing = false);

// Reads at most max_bytes of a plain file at once and closes it, so that the
// folder's lock need not be held while the bytes are checked. Shows nothing:
// a file that cannot be read leaves the cause in `cause` ("" when read).
InputFile read_file(const std::string &name, std::size_t max_bytes, std::string &cause);

// The next line without its line end (CR LF, or LF alone); false at the end
// of the file. A line longer than max_length bytes, or a failed read, is a run
// error.
bool read_line(InputFile &file, std::string &line, std::size_t max_length);

// The first bytes of the file, at most `count`; the rest is not read. A
// failed read is a run error.
std::string read_start(InputFile &file, std::size_t count);

// The exclusive advisory lock on a folder, held until it goes out of scope.
// The folder itself is locked, so no lock file is ever left behind.
struct FolderLock {
    int fd = -1;
    std::string cause; // why it could not be taken, when fd < 0
    FolderLock() = default;
    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&) = delete;
    FolderLock(const FolderLock &) = delete;
    ~FolderLock();
};

// Takes the lock on the folder that holds `file`. While another game holds
// it, the bottom row says that this one waits (and is put back after); Esc and
// a stop request end the program meanwhile. A folder that cannot be opened
// gives a lock with fd < 0 and its cause.
FolderLock lock_folder_of(const std::string &file);

// The folder a file name lies in ("." for a bare name).
std::string folder_of(const std::string &name);

} // namespace cap
