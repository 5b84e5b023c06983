// SPDX-License-Identifier: MIT
#include "persist/file_access.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "prompt/flow.h"

namespace cap {

namespace {

constexpr std::size_t kChunk = 8192;

const char *const kLockWaitText =
    "ANOTHER GAME IS WRITING ITS FILES IN THIS FOLDER: WAITING. ESC TO QUIT.       ";

std::string upper(std::string text) {
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Reads the next chunk into the buffer; false at the end of the file.
bool fill(InputFile &file) {
    if (file.at_end) return false;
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
        if (errno != EINTR) run_error(file.name, "READ ERROR: " + cause_text(errno));
    }
}

bool write_all(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Makes the renames themselves durable; a folder that cannot be flushed is no
// reason to stop, the files are already in place.
void flush_folder(const std::string &folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    other.fd = -1;
}

InputFile::~InputFile() {
    if (fd >= 0) ::close(fd);
}

InputFile open_input(const std::string &name, bool create_missing) {
    InputFile file;
    file.name = name;
    // O_NONBLOCK: a pipe in the file's place must not hang the game at open.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    file.fd = ::open(name.c_str(), flags);
    if (file.fd < 0 && errno == ENOENT && create_missing) {
        int made = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made < 0 && errno != EEXIST) run_error(name, "CANNOT CREATE: " + cause_text(errno));
        if (made >= 0) ::close(made);
        file.fd = ::open(name.c_str(), flags);
    }
    if (file.fd < 0) run_error(name, cause_text(errno));

    struct stat st {};
    if (::fstat(file.fd, &st) != 0) run_error(name, cause_text(errno));
    if (S_ISDIR(st.st_mode)) run_error(name, "IS A DIRECTORY");
    if (!S_ISREG(st.st_mode)) run_error(name, "NOT A PLAIN FILE");
    return file;
}

bool read_line(InputFile &file, std::string &line, std::size_t max_length) {
    auto take = [&](std::size_t end, std::size_t next) {
        line.assign(file.buffer, file.pos, end - file.pos);
        file.pos = next;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > max_length) run_error(file.name, "LINE TOO LONG");
        return true;
    };
    for (;;) {
        auto newline = file.buffer.find('\n', file.pos);
        if (newline != std::string::npos) return take(newline, newline + 1);
        // Too long even if the next byte is the CR of the line end.
        if (file.buffer.size() - file.pos > max_length + 1) run_error(file.name, "LINE TOO LONG");
        if (!fill(file)) {
            if (file.pos >= file.buffer.size()) return false;
            return take(file.buffer.size(), file.buffer.size()); // last line without a line end
        }
    }
}

std::string read_all(InputFile &file, std::size_t max_bytes) {
    while (fill(file))
        if (file.buffer.size() - file.pos > max_bytes) run_error(file.name, "FILE TOO LARGE");
    std::string rest = file.buffer.substr(file.pos);
    file.pos = file.buffer.size();
    return rest;
}

int (*rename_file)(const char *from, const char *to) = ::rename;

std::string read_start(InputFile &file, std::size_t count) {
    while (file.buffer.size() - file.pos < count && fill(file)) {
    }
    std::string start = file.buffer.substr(file.pos, count);
    file.pos = std::min(file.buffer.size(), file.pos + count);
    return start;
}

std::string folder_of(const std::string &name) {
    auto slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

namespace {

std::string base_of(const std::string &name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

const std::string kTempMark = ".tmp";
const std::string kBackupMark = ".old";

// The temporary files and backup links of a replacement that never finished
// (the game was killed): under the folder's lock no other game is writing, so
// every one of them is left over.
void remove_leftovers(const std::vector<FileContents> &files) {
    const std::string folder = folder_of(files.front().name);
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent *e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        for (const auto &f : files) {
            const std::string base = base_of(f.name);
            for (const std::string &mark : {kTempMark, kBackupMark}) {
                const std::string prefix = base + mark;
                if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0 &&
                    std::isdigit(static_cast<unsigned char>(entry[prefix.size()])))
                    found.push_back(folder + "/" + entry);
            }
        }
    }
    ::closedir(dir);
    for (const auto &name : found) ::unlink(name.c_str());
}

std::string changed_text(const std::vector<std::string> &changed) {
    if (changed.empty()) return "NO FILE HAS BEEN CHANGED.";
    std::string text;
    for (std::size_t i = 0; i < changed.size(); ++i) text += (i ? " AND " : "") + changed[i];
    return text + (changed.size() == 1 ? " HAS" : " HAVE") + " BEEN CHANGED.";
}

bool cannot_create_here(int error_number) {
    return error_number == EACCES || error_number == EPERM;
}

// The folder may not be written, but the files are there and may be: each is
// rewritten from its start. Every file is opened before any is written, and a
// file whose writing fails gets its old bytes back.
WriteOutcome rewrite_in_place(const std::vector<FileContents> &files, int create_error) {
    WriteOutcome out;
    out.changed = changed_text({});
    std::vector<int> fds;
    auto close_all = [&fds] {
        for (int fd : fds) ::close(fd);
    };
    for (const auto &f : files) {
        int fd = ::open(f.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0) ::close(fd);
            close_all();
            out.file = f.name;
            out.cause = "CANNOT WRITE: " + cause_text(create_error);
            return out;
        }
        fds.push_back(fd);
    }
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int fd = fds[i];
        std::string old;
        char chunk[kChunk];
        ssize_t got = 0;
        while ((got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(old.size()))) > 0)
            old.append(chunk, static_cast<std::size_t>(got));
        auto put = [fd](const std::string &bytes) {
            std::size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return false;
                done += static_cast<std::size_t>(n);
            }
            return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
        };
        if (got < 0 || !put(files[i].bytes)) {
            const int cause = got < 0 ? errno : (errno ? errno : EIO);
            if (got < 0 || !put(old)) changed.push_back(files[i].name);
            close_all();
            out.file = files[i].name;
            out.cause = "WRITE FAILED: " + cause_text(cause);
            out.changed = changed_text(changed);
            return out;
        }
        changed.push_back(files[i].name);
    }
    close_all();
    out.written = true;
    return out;
}

} // namespace

WriteOutcome replace_files(const std::vector<FileContents> &files) {
    if (files.empty()) return {true, "", "", changed_text({})};
    FolderLock lock = lock_folder_of(files.front().name);
    if (lock.fd < 0) return {false, files.front().name, lock.cause, changed_text({})};
    return replace_files(files, lock);
}

WriteOutcome replace_files(const std::vector<FileContents> &files, const FolderLock &) {
    WriteOutcome out;
    out.changed = changed_text({});
    if (files.empty()) {
        out.written = true;
        return out;
    }
    remove_leftovers(files);

    std::vector<std::string> temps;
    std::vector<std::string> backups; // a link to each old file, "" where there was none
    auto fail = [&](const std::string &name, const std::string &cause) {
        for (const auto &t : temps) ::unlink(t.c_str());
        for (const auto &b : backups)
            if (!b.empty()) ::unlink(b.c_str());
        out.file = name;
        out.cause = cause;
        return out;
    };

    for (const auto &f : files) {
        std::string temp;
        int fd = -1;
        for (int n = 0; n < 100 && fd < 0; ++n) {
            temp = f.name + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(n);
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            const int cause = errno;
            if (temps.empty() && cannot_create_here(cause)) {
                out = rewrite_in_place(files, cause);
                return out;
            }
            return fail(f.name, "CANNOT WRITE: " + cause_text(cause));
        }
        temps.push_back(temp);
        if (!write_all(fd, f.bytes) || ::fsync(fd) != 0) {
            int cause = errno;
            ::close(fd);
            return fail(f.name, "WRITE FAILED: " + cause_text(cause));
        }
        if (::close(fd) != 0) return fail(f.name, "WRITE FAILED: " + cause_text(errno));
    }

    // Nothing is renamed unless every rename can be made.
    for (const auto &f : files) {
        struct stat st {};
        if (::lstat(f.name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return fail(f.name, "IS A DIRECTORY");
    }
    // A second name for each old file, so that a rename can be taken back.
    std::vector<bool> had_old;
    for (const auto &f : files) {
        struct stat st {};
        had_old.push_back(::lstat(f.name.c_str(), &st) == 0);
        std::string backup = f.name + kBackupMark + std::to_string(::getpid());
        if (!had_old.back() || ::link(f.name.c_str(), backup.c_str()) != 0) backup.clear();
        backups.push_back(backup);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (rename_file(temps[i].c_str(), files[i].name.c_str()) == 0) continue;
        const int cause = errno;
        std::vector<std::string> changed;
        for (std::size_t j = 0; j < i; ++j) {
            // The old file back under its name, or none where there was none.
            const bool undone = !backups[j].empty()
                                    ? rename_file(backups[j].c_str(), files[j].name.c_str()) == 0
                                    : !had_old[j] && ::unlink(files[j].name.c_str()) == 0;
            if (undone)
                backups[j].clear();
            else
                changed.push_back(files[j].name);
        }
        temps.erase(temps.begin(), temps.begin() + static_cast<std::ptrdiff_t>(i));
        fail(files[i].name, "WRITE FAILED: " + cause_text(cause));
        out.changed = changed_text(changed);
        flush_folder(folder_of(files[i].name));
        return out;
    }
    for (const auto &b : backups)
        if (!b.empty()) ::unlink(b.c_str());
    flush_folder(folder_of(files.front().name));
    out.written = true;
    return out;
}

FolderLock::FolderLock(FolderLock &&other) noexcept : fd(other.fd), cause(std::move(other.cause)) {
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
        if (::flock(lock.fd, LOCK_EX | LOCK_NB) == 0) break;
        const int cause = errno;
        if (cause == EINTR) continue;
        if (cause != EWOULDBLOCK) {
            ::close(lock.fd);
            lock.fd = -1;
            lock.cause = "CANNOT LOCK THE FOLDER: " + cause_text(cause);
            break;
        }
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
        if (key.empty()) await_input_for(0.1);
    }
    if (told) restore_screen(before);
    return lock;
}

} // namespace cap
