// SPDX-License-Identifier: MIT
#include "persist/file_access.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "prompt/flow.h"

namespace cap {

namespace {

constexpr std::size_t kChunk = 8192;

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

std::string folder_of(const std::string &name) {
    auto slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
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

void replace_files(const std::vector<FileContents> &files) {
    std::vector<std::string> temps;
    auto fail = [&temps](const std::string &name, const std::string &cause) {
        for (const auto &t : temps) ::unlink(t.c_str());
        run_error(name, cause);
    };

    for (const auto &f : files) {
        std::string temp;
        int fd = -1;
        for (int n = 0; n < 100 && fd < 0; ++n) {
            temp = f.name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n);
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) fail(f.name, "CANNOT WRITE: " + cause_text(errno));
        temps.push_back(temp);
        if (!write_all(fd, f.bytes) || ::fsync(fd) != 0) {
            int cause = errno;
            ::close(fd);
            fail(f.name, "WRITE FAILED: " + cause_text(cause));
        }
        if (::close(fd) != 0) fail(f.name, "WRITE FAILED: " + cause_text(errno));
    }

    // Nothing is renamed unless every rename can be made.
    for (const auto &f : files) {
        struct stat st {};
        if (::lstat(f.name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            fail(f.name, "IS A DIRECTORY");
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(temps[i].c_str(), files[i].name.c_str()) != 0) {
            int cause = errno;
            temps.erase(temps.begin(), temps.begin() + static_cast<std::ptrdiff_t>(i));
            fail(files[i].name, "WRITE FAILED: " + cause_text(cause));
        }
    }
    for (const auto &f : files) flush_folder(folder_of(f.name));
}

FileLock::FileLock(FileLock &&other) noexcept : fd(other.fd) {
    other.fd = -1;
}

FileLock::~FileLock() {
    if (fd >= 0) ::close(fd); // closing releases the lock
}

FileLock lock_exclusive(const std::string &lock_name, const std::string &owner) {
    FileLock lock;
    lock.fd = ::open(lock_name.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (lock.fd < 0) lock.fd = ::open(lock_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (lock.fd < 0) run_error(owner, "CANNOT LOCK: " + cause_text(errno));
    while (::flock(lock.fd, LOCK_EX) != 0)
        if (errno != EINTR) run_error(owner, "CANNOT LOCK: " + cause_text(errno));
    return lock;
}

} // namespace cap
