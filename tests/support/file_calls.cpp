// SPDX-License-Identifier: MIT
// Stand-ins for the C library's file calls, found before the library's own
// because the test program defines them; each hands over to the next
// definition (the library's) once the hook has let it pass.
#include "support/file_calls.h"

#include <cerrno>
#include <cstdarg>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cap::test {
namespace {

// Defines the C library's file calls anew, so that a test's hook sees each of them before it takes
// effect. FileCallWatch puts the hook into `current`; a wrapper finds the real function once, asks
// enter(), and then either fails with the errno value given or hands its arguments on. The hook is
// shared by all threads. With no hook set, the calls go straight to the library.
FileCallHook current;
// Keeps a hook that itself opens or writes files from calling itself without end. It is kept per
// thread, so calls made by other threads meanwhile are still shown.
thread_local bool inside = false;

// 0 to make the call, else the errno value to fail it with.
int enter(const char *call, const char *path) {
    if (!current || inside) return 0;
    inside = true;
    // A std::string must not be built from a null pointer, so a null path reaches the hook as "".
    const int error_number = current(call, path ? path : "");
    inside = false;
    return error_number;
}

// RTLD_NEXT skips the definitions here; a plain lookup could find the wrapper again and recurse.
// The cast is unchecked, so F has to match the library function's signature exactly.
template <class F> F next(const char *name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Watches do not stack: a second one replaces the first one's hook, and the end of either clears
// it.
FileCallWatch::FileCallWatch(FileCallHook hook) {
    current = std::move(hook);
}

FileCallWatch::~FileCallWatch() {
    current = nullptr;
}

} // namespace cap::test

using cap::test::enter;
using cap::test::next;

// A macro because it has to return from the wrapper itself. If the hook answers ENOSPC to "write",
// errno becomes ENOSPC and the wrapper returns -1 without the library being called.
#define CAP_ENTER(call, path, failed)                                                              \
    if (int e = enter(call, path)) {                                                               \
        errno = e;                                                                                 \
        return failed;                                                                             \
    }

extern "C" {

int open(const char *path, int flags, ...) {
    static auto real = next<int (*)(const char *, int, ...)>("open");
    mode_t mode = 0;
    // Callers pass a mode only with flags that can create a file, so it must not be fetched
    // otherwise.
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        // Variadic arguments narrower than int arrive promoted, hence the read as unsigned and the
        // cast back to mode_t.
        mode = static_cast<mode_t>(va_arg(args, unsigned));
        va_end(args);
    }
    CAP_ENTER("open", path, -1);
    return real(path, flags, mode);
}

ssize_t read(int fd, void *buffer, size_t count) {
    static auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    CAP_ENTER("read", "", -1);
    return real(fd, buffer, count);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t offset) {
    static auto real = next<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    CAP_ENTER("pread", "", -1);
    return real(fd, buffer, count, offset);
}

ssize_t write(int fd, const void *buffer, size_t count) {
    static auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    CAP_ENTER("write", "", -1);
    return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset) {
    static auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    CAP_ENTER("pwrite", "", -1);
    return real(fd, buffer, count, offset);
}

// When the hook makes this fail, the real close is not reached and the descriptor stays open.
int close(int fd) {
    static auto real = next<int (*)(int)>("close");
    CAP_ENTER("close", "", -1);
    return real(fd);
}

int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    CAP_ENTER("fsync", "", -1);
    return real(fd);
}

// noexcept here and below matches the library header's own declarations. A hook that throws during
// one of these calls therefore ends the process instead of reaching the test.
int ftruncate(int fd, off_t length) noexcept {
    static auto real = next<int (*)(int, off_t)>("ftruncate");
    CAP_ENTER("ftruncate", "", -1);
    return real(fd, length);
}

int fstat(int fd, struct stat *st) noexcept {
    static auto real = next<int (*)(int, struct stat *)>("fstat");
    CAP_ENTER("fstat", "", -1);
    return real(fd, st);
}

int lstat(const char *path, struct stat *st) noexcept {
    static auto real = next<int (*)(const char *, struct stat *)>("lstat");
    CAP_ENTER("lstat", path, -1);
    return real(path, st);
}

int flock(int fd, int operation) noexcept {
    static auto real = next<int (*)(int, int)>("flock");
    CAP_ENTER("flock", "", -1);
    return real(fd, operation);
}

int link(const char *from, const char *to) noexcept {
    static auto real = next<int (*)(const char *, const char *)>("link");
    CAP_ENTER("link", from, -1);
    return real(from, to);
}

int unlink(const char *path) noexcept {
    static auto real = next<int (*)(const char *)>("unlink");
    CAP_ENTER("unlink", path, -1);
    return real(path);
}

// The hook gets only `from`; a test interested in the file being replaced has to go by the call's
// name.
int rename(const char *from, const char *to) noexcept {
    static auto real = next<int (*)(const char *, const char *)>("rename");
    CAP_ENTER("rename", from, -1);
    return real(from, to);
}

// The real getpid has no failure, but showing it gives the hook one more moment to act; a nonzero
// answer makes it return -1.
pid_t getpid() noexcept {
    static auto real = next<pid_t (*)()>("getpid");
    CAP_ENTER("getpid", "", -1);
    return real();
}

DIR *opendir(const char *path) {
    static auto real = next<DIR *(*)(const char *)>("opendir");
    CAP_ENTER("opendir", path, nullptr);
    return real(path);
}

// A null result means either the end of the folder or an error, and only errno tells them apart. A
// caller has to clear errno beforehand to notice a failure made here.
struct dirent *readdir(DIR *dir) {
    static auto real = next<struct dirent *(*)(DIR *)>("readdir");
    CAP_ENTER("readdir", "", nullptr);
    return real(dir);
}

int closedir(DIR *dir) {
    static auto real = next<int (*)(DIR *)>("closedir");
    CAP_ENTER("closedir", "", -1);
    return real(dir);
}

} // extern "C"
