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
// `wait_text` is the bottom row's line while it waits.
FolderLock lock_folder_of(const std::string &file, const std::string &wait_text =
                                                       "ANOTHER GAME IS WRITING ITS FILES IN THIS "
                                                       "FOLDER: WAITING. ESC TO QUIT.");

// The folder a file name lies in ("." for a bare name).
std::string folder_of(const std::string &name);

// The one write loop of the game's files: all the bytes, at offset `at` of
// the file, or at its position when `at` is negative. False (errno set) when
// the disk refuses them, also when a write takes nothing.
bool write_all(int fd, const std::string &bytes, long long at = -1);

// The bytes of a plain file, at most `limit`; false when it cannot be read,
// is no plain file or is larger. Follows no symbolic link unless `follow`.
bool plain_file_bytes(const std::string &path, std::size_t limit, std::string &bytes,
                      bool follow = false);

// True when something of that name is in the folder (a dangling link too).
bool exists(const std::string &path);

// Makes renames and removals in the folder durable (a folder that cannot be
// flushed is no reason to stop).
void flush_folder(const std::string &folder);

// The first name free beside `path`: path.damaged, path.damaged1, ...; ""
// when there is none.
std::string aside_name(const std::string &path);

} // namespace cap
