// SPDX-License-Identifier: MIT
// Reading and replacing the game's files. A file that cannot be read is a run
// error naming the file (the program ends); a replacement that fails says so
// in its outcome, and the game goes on.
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

// The first bytes of the file, at most `count`; the rest is not read.
std::string read_start(InputFile &file, std::size_t count);

struct FileContents {
    std::string name;
    std::string bytes;
};

// What became of a replacement: written, or the file and the cause that
// stopped it, with a true account of what was changed on the disk.
struct WriteOutcome {
    bool written = false;
    std::string file;
    std::string cause;
    std::string changed; // "NO FILE HAS BEEN CHANGED." and the like
};

// Replaces the files (all in one folder) as one: under the folder's lock, all
// of them are first written to temporary files beside them and flushed to the
// disk, and only then renamed over the old ones; a rename that fails undoes
// the ones before it, so the folder keeps either every old file or every new
// one. Temporary files that a killed game left there are removed first. A
// symbolic link in a file's place is replaced, never written through. Where
// the folder cannot be written but every file can, the files are rewritten in
// place.
WriteOutcome replace_files(const std::vector<FileContents> &files);

struct FolderLock;
// The same, with the folder's lock already held by the caller.
WriteOutcome replace_files(const std::vector<FileContents> &files, const FolderLock &held);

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
// it, the bottom row says that this one waits; Esc and a stop request end the
// program meanwhile.
FolderLock lock_folder_of(const std::string &file);

// The rename the replacement makes; a test puts a failing one in its place.
extern int (*rename_file)(const char *from, const char *to);

// The folder a file name lies in ("." for a bare name).
std::string folder_of(const std::string &name);

} // namespace cap
