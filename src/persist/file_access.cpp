// SPDX-License-Identifier: MIT
#include "persist/file_access.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

// Reads plain files through a buffer and locks folders. An InputFile is refilled by fill_chunk,
// and its bytes are handed out from pos onwards by read_line and read_start. Failures take two
// routes: behind open_input, read_line and read_start they end in run_error, while read_file
// passes the cause back. After read_file the descriptor is closed and the same line functions work
// from the buffer alone. Locking stands apart: lock_folder_of gives a FolderLock that holds the
// folder until it is destroyed.
constexpr std::size_t kChunk = 8192;

const char *const kLockWaitText =
    "ANOTHER GAME IS WRITING ITS FILES IN THIS FOLDER: WAITING. ESC TO QUIT.       ";

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast to unsigned char.
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// False means the end, a closed file or a failed read. Only a failed read sets error_number, so
// callers must set it to 0 first.
bool fill_chunk(InputFile &file, int &error_number) {
    if (file.at_end || file.fd < 0) return false;
    // Bytes already handed out are dropped, so the buffer does not grow with the file. Offsets
    // into it taken before this call no longer hold.
    if (file.pos > 0) {
        file.buffer.erase(0, file.pos);
        file.pos = 0;
    }
    char chunk[kChunk];
    for (;;) {
        ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got > 0) {
            file.buffer.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        if (got == 0) {
            file.at_end = true;
            return false;
        }
        // A read interrupted by a signal is tried again; other errors are reported.
        if (errno != EINTR) {
            error_number = errno;
            return false;
        }
    }
}

// Reads the next chunk into the buffer; false at the end of the file.
bool fill(InputFile &file) {
    int error_number = 0;
    if (fill_chunk(file, error_number)) return true;
    if (error_number != 0) run_error(file.name, "READ ERROR: " + cause_text(error_number));
    return false;
}

} // namespace

std::string cause_text(int error_number) {
    switch (error_number) {
    case ENOENT:
        return "FILE NOT FOUND";
    case EACCES:
    case EPERM:
        return "PERMISSION DENIED";
    case ENOSPC:
        return "DISK FULL";
    case EDQUOT:
        return "DISK QUOTA EXCEEDED";
    case EFBIG:
        return "FILE TOO LARGE";
    case EROFS:
        return "READ-ONLY DISK";
    case EISDIR:
        return "IS A DIRECTORY";
    case ENOTDIR:
        return "NOT A FOLDER IN THE PATH";
    case EIO:
        return "INPUT/OUTPUT ERROR";
    default:
        return upper(std::strerror(error_number));
    }
}

InputFile::InputFile(InputFile &&other) noexcept
    : fd(other.fd), name(std::move(other.name)), buffer(std::move(other.buffer)), pos(other.pos),
      at_end(other.at_end) {
    // The source gives up the descriptor, or both destructors would close it.
    other.fd = -1;
}

InputFile &InputFile::operator=(InputFile &&other) noexcept {
    // Without this test a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        other.fd = -1;
        name = std::move(other.name);
        buffer = std::move(other.buffer);
        pos = other.pos;
        at_end = other.at_end;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd >= 0) ::close(fd);
}

namespace {

// Opens a plain file for reading; "" on success, else the cause.
std::string open_plain(InputFile &file, bool create_missing) {
    // O_NONBLOCK: a pipe in the file's place must not hang the game at open.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    file.fd = ::open(file.name.c_str(), flags);
    if (file.fd < 0 && errno == ENOENT && create_missing) {
        int made = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // EEXIST means that another program made the file in between; it is then opened like one
        // that was there from the start.
        if (made < 0 && errno != EEXIST) return "CANNOT CREATE: " + cause_text(errno);
        if (made >= 0) ::close(made);
        file.fd = ::open(file.name.c_str(), flags);
    }
    if (file.fd < 0) return cause_text(errno);
    struct stat st {};
    // Checks the descriptor, not the name, so the answer holds for the file actually opened. On a
    // refusal the descriptor stays in `file`, whose owner closes it.
    if (::fstat(file.fd, &st) != 0) return cause_text(errno);
    if (S_ISDIR(st.st_mode)) return "IS A DIRECTORY";
    if (!S_ISREG(st.st_mode)) return "NOT A PLAIN FILE";
    return "";
}

// At the end of the file it returns false and leaves `cause` as it was, so an empty cause after
// false means that the bytes ran out.
bool fill_or_fail(InputFile &file, std::string &cause) {
    int error_number = 0;
    if (fill_chunk(file, error_number)) return true;
    if (error_number != 0) cause = "READ ERROR: " + cause_text(error_number);
    return false;
}

} // namespace

InputFile open_input(const std::string &name, bool create_missing) {
    InputFile file;
    file.name = name;
    const std::string cause = open_plain(file, create_missing);
    if (!cause.empty()) run_error(name, cause);
    return file;
}

// Reads go by whole chunks and may overshoot: with a limit of 10, up to 8192 bytes arrive and are
// cut to 10. The cut sets no cause, so a caller that must notice a larger file passes one byte
// more than it accepts. After a failed read the bytes read before it remain in the buffer.
InputFile read_file(const std::string &name, std::size_t max_bytes, std::string &cause) {
    InputFile file;
    file.name = name;
    cause = open_plain(file, false);
    while (cause.empty() && file.buffer.size() < max_bytes && fill_or_fail(file, cause)) {
    }
    if (file.buffer.size() > max_bytes) file.buffer.resize(max_bytes);
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    file.at_end = true; // what follows is read from the buffer alone
    return file;
}

bool read_line(InputFile &file, std::string &line, std::size_t max_length) {
    // `end` is where the line stops and `next` where reading goes on. With "AB\r\nCD" the LF is at
    // 3, so the line is "AB" and pos becomes 4.
    auto take = [&](std::size_t end, std::size_t next) {
        line.assign(file.buffer, file.pos, end - file.pos);
        file.pos = next;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > max_length) run_error(file.name, "LINE TOO LONG");
        return true;
    };
    for (;;) {
        // Searched afresh from pos on each turn, since a refill shifts the buffer.
        auto newline = file.buffer.find('\n', file.pos);
        if (newline != std::string::npos) return take(newline, newline + 1);
        // Too long even if the next byte is the CR of the line end.
        if (file.buffer.size() - file.pos > max_length + 1) run_error(file.name, "LINE TOO LONG");
        if (!fill(file)) {
            // False only when nothing is left; an empty line in the file still returns true.
            if (file.pos >= file.buffer.size()) return false;
            return take(file.buffer.size(), file.buffer.size()); // last line without a line end
        }
    }
}

// Gives fewer than `count` bytes when the file is shorter, and moves pos past those it gives, so a
// later read_line goes on after them.
std::string read_start(InputFile &file, std::size_t count) {
    while (file.buffer.size() - file.pos < count && fill(file)) {
    }
    std::string start = file.buffer.substr(file.pos, count);
    file.pos = std::min(file.buffer.size(), file.pos + count);
    return start;
}

// "SCARE" gives ".", "/SCARE" gives "/", and "a/b/SCARE" gives "a/b".
std::string folder_of(const std::string &name) {
    auto slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

FolderLock::FolderLock(FolderLock &&other) noexcept : fd(other.fd), cause(std::move(other.cause)) {
    // The lock goes with the descriptor; if the source kept it, its destructor would release the
    // lock under the new owner.
    other.fd = -1;
}

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd); // closing releases the lock
}

FolderLock lock_folder_of(const std::string &file) {
    FolderLock lock;
    const std::string folder = folder_of(file);
    lock.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd < 0) {
        lock.cause = "CANNOT LOCK THE FOLDER: " + cause_text(errno);
        return lock;
    }
    ScreenModel before{};
    bool told = false;
    for (;;) {
        // LOCK_NB returns at once when the folder is taken, so the loop can still serve the
        // keyboard between attempts.
        if (::flock(lock.fd, LOCK_EX | LOCK_NB) == 0) break;
        // Kept at once, because the close below may change errno.
        const int cause = errno;
        if (cause == EINTR) continue;
        if (cause != EWOULDBLOCK) {
            ::close(lock.fd);
            lock.fd = -1;
            lock.cause = "CANNOT LOCK THE FOLDER: " + cause_text(cause);
            break;
        }
        // The screen is saved and the row written on the first failed attempt only; a later save
        // would capture the waiting text itself.
        if (!told) {
            // Another game is writing its files here: it will not be long.
            before = screen;
            set_colors(15, 4);
            move_cursor(25, 1, 0);
            write_text(kLockWaitText);
            told = true;
        }
        const std::string key = poll_key(); // a stop request ends the program here
        if (is_escape(key)) quit_on_escape();
        // Waits briefly when no key came, so that the loop does not spin.
        if (key.empty()) await_input_for(0.1);
    }
    // Reached with the lock taken or refused, so the row is put back in both cases.
    if (told) restore_screen(before);
    return lock;
}

} // namespace cap
