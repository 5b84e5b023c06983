// SPDX-License-Identifier: MIT
#include "persist/replace_files.h"

#include "persist/rewrite_in_place.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cap {

namespace {

const std::string kTempMark = ".tmp";
const std::string kBackupMark = ".old";
const std::string kJournalMark = ".journal";
const std::string kJournalHead = "CAPITOLIUM REPLACES";
const std::string kNoFile = "-";

constexpr std::size_t kChunk = 8192;

std::string base_of(const std::string &name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string in_folder(const std::string &folder, const std::string &base) {
    return folder + "/" + base;
}

bool exists(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool write_all(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        // A write that takes nothing would be asked again for ever: a failure,
        // as for the in-place rewrite.
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// A new file written and flushed; "" or the cause that stopped it. A file
// left half written is removed.
std::string write_new_file(const std::string &path, const std::string &bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return "CANNOT WRITE: " + cause_text(errno);
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
        const int cause = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return "WRITE FAILED: " + cause_text(cause);
    }
    if (::close(fd) != 0) {
        const int cause = errno;
        ::unlink(path.c_str());
        return "WRITE FAILED: " + cause_text(cause);
    }
    return "";
}

// The bytes of a plain file (never through a link), at most `limit`; false
// when it cannot be read.
bool plain_file_bytes(const std::string &path, std::size_t limit, std::string &bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::size_t>(st.st_size) <= limit;
    bytes.clear();
    char chunk[kChunk];
    while (ok) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > limit) ok = false;
        if (got > 0) bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ok;
}

// Makes renames and removals durable; a folder that cannot be flushed is no
// reason to stop.
void flush_folder(const std::string &folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// One file of a replacement as its journal names it (base names in the folder).
struct Entry {
    std::string target, temp, backup; // backup is kNoFile where there was no old file
    std::size_t size = 0;
    std::uint64_t sum = 0;
};

std::string journal_text(const std::vector<Entry> &entries) {
    std::string text = kJournalHead + "\n";
    for (const Entry &e : entries)
        text += e.target + "\t" + e.temp + "\t" + e.backup + "\t" + std::to_string(e.size) + "\t" +
                hex(e.sum) + "\n";
    return text + "END\t" + hex(content_checksum(text)) + "\n";
}

// A name `mark` and digits after one of the names: the game's own temporary
// file or kept link.
bool is_ours(const std::string &entry, const std::string &base, const std::string &mark) {
    const std::string prefix = base + mark;
    return entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0 &&
           std::isdigit(static_cast<unsigned char>(entry[prefix.size()])) &&
           entry.find('/') == std::string::npos;
}

std::vector<std::string> split(const std::string &text, char by) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    for (;;) {
        auto next = text.find(by, pos);
        parts.push_back(text.substr(pos, next == std::string::npos ? next : next - pos));
        if (next == std::string::npos) return parts;
        pos = next + 1;
    }
}

// The entries of a whole journal about these files; false for a journal cut
// short while it was written (nothing was renamed then) or one that is not
// the game's own: its names are never followed.
bool parse_journal(const std::string &text, const std::vector<std::string> &names,
                   std::vector<Entry> &entries) {
    auto end = text.rfind("END\t");
    if (end == std::string::npos || text.compare(0, kJournalHead.size() + 1, kJournalHead + "\n"))
        return false;
    if (text.substr(end) != "END\t" + hex(content_checksum(text.substr(0, end))) + "\n")
        return false;
    const auto lines =
        split(text.substr(kJournalHead.size() + 1, end - kJournalHead.size() - 1), '\n');
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto f = split(lines[i], '\t');
        if (f.size() != 5) return false;
        Entry e{f[0], f[1], f[2], 0, 0};
        bool named = false;
        for (const auto &n : names) named = named || base_of(n) == e.target;
        if (!named || !is_ours(e.temp, e.target, kTempMark) ||
            (e.backup != kNoFile && !is_ours(e.backup, e.target, kBackupMark)))
            return false;
        char *stop = nullptr;
        e.size = std::strtoull(f[3].c_str(), &stop, 10);
        if (f[3].empty() || *stop != '\0' || e.size > kMaxReplacedSize) return false;
        e.sum = std::strtoull(f[4].c_str(), &stop, 16);
        if (f[4].size() != 16 || *stop != '\0') return false;
        entries.push_back(e);
    }
    return !entries.empty();
}

// True when the file holds exactly the new bytes the journal names.
bool holds_new(const std::string &path, const Entry &e) {
    std::string bytes;
    return plain_file_bytes(path, e.size, bytes) && bytes.size() == e.size &&
           content_checksum(bytes) == e.sum;
}

// Removes the temporary files and kept links of replacements that never
// finished: under the folder's lock no other game is writing, so every one
// of them is left over.
void remove_leftovers(const std::string &folder, const std::vector<std::string> &names) {
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent *e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        for (const auto &n : names)
            if (is_ours(entry, base_of(n), kTempMark) || is_ours(entry, base_of(n), kBackupMark))
                found.push_back(in_folder(folder, entry));
    }
    ::closedir(dir);
    for (const auto &name : found) ::unlink(name.c_str());
    if (!found.empty()) flush_folder(folder);
}

// Puts the old files back where the journal's new ones may stand; false when
// one could not be.
bool roll_back(const std::string &folder, const std::vector<Entry> &entries, int &error_number) {
    bool all = true;
    for (const Entry &e : entries) {
        const std::string target = in_folder(folder, e.target);
        const std::string backup = in_folder(folder, e.backup);
        bool ok = true;
        if (e.backup != kNoFile && exists(backup))
            ok = ::rename(backup.c_str(), target.c_str()) == 0;
        else if (e.backup == kNoFile && holds_new(target, e))
            ok = ::unlink(target.c_str()) == 0;
        if (!ok) {
            error_number = errno;
            all = false;
        }
    }
    flush_folder(folder);
    return all;
}

void remove_journal_files(const std::string &folder, const std::vector<Entry> &entries,
                          const std::string &journal) {
    for (const Entry &e : entries) {
        ::unlink(in_folder(folder, e.temp).c_str());
        if (e.backup != kNoFile) ::unlink(in_folder(folder, e.backup).c_str());
    }
    ::unlink(journal.c_str());
    flush_folder(folder);
}

bool cannot_create_here(int error_number) {
    return error_number == EACCES || error_number == EPERM;
}

} // namespace

RepairOutcome repair_files(const std::vector<std::string> &names, const FolderLock &) {
    RepairOutcome out;
    if (names.empty()) return out;
    const std::string folder = folder_of(names.front());
    const std::string journal = names.front() + kJournalMark;
    std::string text;
    if (exists(journal)) {
        std::vector<Entry> entries;
        if (plain_file_bytes(journal, 1 << 16, text) && parse_journal(text, names, entries)) {
            bool whole = true;
            for (const Entry &e : entries) {
                if (holds_new(in_folder(folder, e.temp), e) ||
                    holds_new(in_folder(folder, e.target), e))
                    continue;
                if (whole)
                    out.file = in_folder(folder, e.target) == "./" + e.target
                                   ? e.target
                                   : in_folder(folder, e.target);
                whole = false;
            }
            int error_number = 0;
            bool done = true;
            if (whole) {
                for (const Entry &e : entries) {
                    const std::string temp = in_folder(folder, e.temp);
                    if (exists(temp) &&
                        ::rename(temp.c_str(), in_folder(folder, e.target).c_str()) != 0) {
                        error_number = errno;
                        done = false;
                        out.file = e.target;
                    }
                }
                flush_folder(folder);
            } else {
                out.dropped = true;
                done = roll_back(folder, entries, error_number);
            }
            if (!done) {
                // The journal stays, so that the next try finishes the work.
                out.cause = "CANNOT REPAIR THE LAST SAVE: " + cause_text(error_number);
                return out;
            }
            remove_journal_files(folder, entries, journal);
        } else {
            // Cut short while it was written: nothing had been renamed yet.
            ::unlink(journal.c_str());
        }
    }
    remove_leftovers(folder, names);
    const RepairOutcome in_place = repair_in_place(names);
    return out.dropped ? out : in_place;
}

WriteOutcome replace_files(const std::vector<FileContents> &files) {
    if (files.empty()) return {true, "", "", changed_text({})};
    FolderLock lock = lock_folder_of(files.front().name);
    if (lock.fd < 0) return {false, files.front().name, lock.cause, changed_text({})};
    return replace_files(files, lock);
}

WriteOutcome replace_files(const std::vector<FileContents> &files, const FolderLock &held) {
    WriteOutcome out;
    out.changed = changed_text({});
    if (files.empty()) {
        out.written = true;
        return out;
    }
    std::vector<std::string> names;
    for (const auto &f : files) names.push_back(f.name);
    const RepairOutcome repaired = repair_files(names, held);
    if (!repaired.cause.empty()) {
        out.file = repaired.file;
        out.cause = repaired.cause;
        return out;
    }
    const std::string folder = folder_of(files.front().name);
    const std::string journal = files.front().name + kJournalMark;
    const bool journaled = files.size() > 1; // one rename alone is already whole

    std::vector<Entry> entries;
    auto fail = [&](const std::string &name, const std::string &cause) {
        remove_journal_files(folder, entries, journal);
        out.file = name;
        out.cause = cause;
        return out;
    };

    const std::string pid = std::to_string(::getpid());
    for (const auto &f : files) {
        Entry e{base_of(f.name), "", kNoFile, f.bytes.size(), content_checksum(f.bytes)};
        std::string cause;
        for (int n = 0; n < 100; ++n) {
            e.temp = e.target + kTempMark + pid + "-" + std::to_string(n);
            cause = write_new_file(in_folder(folder, e.temp), f.bytes);
            if (cause.empty() || errno != EEXIST) break;
        }
        if (!cause.empty()) {
            const int error_number = errno;
            if (entries.empty() && cause.rfind("CANNOT WRITE", 0) == 0 &&
                cannot_create_here(error_number))
                return rewrite_in_place(files, error_number);
            return fail(f.name, cause);
        }
        entries.push_back(e);
    }

    // Nothing is renamed unless every rename can be made.
    for (const auto &f : files) {
        struct stat st {};
        if (::lstat(f.name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return fail(f.name, "IS A DIRECTORY");
    }
    if (journaled) {
        // A second name for each old file, so that the set can be put back.
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!exists(files[i].name)) continue;
            const std::string backup = entries[i].target + kBackupMark + pid;
            const std::string path = in_folder(folder, backup);
            std::string old;
            if (::link(files[i].name.c_str(), path.c_str()) != 0) {
                // A file system without links: a copy serves as well.
                const int cause = errno;
                if (!plain_file_bytes(files[i].name, kMaxReplacedSize, old) ||
                    !write_new_file(path, old).empty())
                    return fail(files[i].name, "CANNOT WRITE: " + cause_text(cause));
            }
            entries[i].backup = backup;
        }
        const std::string cause = write_new_file(journal, journal_text(entries));
        if (!cause.empty()) return fail(journal, cause);
        flush_folder(folder);
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string temp = in_folder(folder, entries[i].temp);
        if (::rename(temp.c_str(), files[i].name.c_str()) == 0) continue;
        const int cause = errno;
        out.file = files[i].name;
        out.cause = "WRITE FAILED: " + cause_text(cause);
        int undo_error = 0;
        std::vector<Entry> renamed(entries.begin(),
                                   entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (!roll_back(folder, renamed, undo_error)) {
            // The journal stays: the next start or save finishes this save.
            std::vector<std::string> changed;
            for (const Entry &e : renamed) changed.push_back(e.target);
            out.changed = changed_text(changed) + " THE NEXT START COMPLETES THE SAVE.";
            return out;
        }
        remove_journal_files(folder, entries, journal);
        return out;
    }
    flush_folder(folder);
    remove_journal_files(folder, entries, journal);
    out.written = true;
    return out;
}

} // namespace cap
