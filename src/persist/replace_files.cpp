// SPDX-License-Identifier: MIT
#include "persist/replace_files.h"

#include "persist/journal.h"
#include "persist/repair_files.h"
#include "persist/rewrite_in_place.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cap {

namespace {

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

// True when the file holds exactly the new bytes the journal names.
bool holds_new(const std::string &path, const JournalEntry &e) {
    std::string bytes;
    return plain_file_bytes(path, e.size, bytes) && bytes.size() == e.size &&
           content_checksum(bytes) == e.sum;
}

// Puts the old files back where the journal's new ones may stand; false when
// one could not be.
bool roll_back(const std::string &folder, const std::vector<JournalEntry> &entries,
               int &error_number) {
    bool all = true;
    for (const JournalEntry &e : entries) {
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

// The journal last, so that a kill before it leaves the work to be done again.
void remove_journal_files(const std::string &folder, const std::vector<JournalEntry> &entries,
                          const std::string &journal) {
    for (const JournalEntry &e : entries) {
        ::unlink(in_folder(folder, e.temp).c_str());
        if (e.backup != kNoFile) ::unlink(in_folder(folder, e.backup).c_str());
    }
    flush_folder(folder);
    ::unlink(journal.c_str());
    flush_folder(folder);
}

bool cannot_create_here(int error_number) {
    return error_number == EACCES || error_number == EPERM;
}

// Where a step of the save stopped: the file, the cause (empty when it did
// not stop) and the error number behind it.
struct Stop {
    std::string file, cause;
    int error_number = 0;
    explicit operator bool() const { return !cause.empty(); }
};

// Each file's new bytes in a temporary file of its own beside it, named in
// entries (one a file written).
Stop write_temporaries(const std::vector<FileContents> &files, const std::string &folder,
                       const std::string &pid, std::vector<JournalEntry> &entries) {
    for (const auto &f : files) {
        JournalEntry e{base_of(f.name), "", kNoFile, f.bytes.size(), content_checksum(f.bytes)};
        std::string cause;
        for (int n = 0; n < 100; ++n) {
            e.temp = e.target + kTempMark + pid + "-" + std::to_string(n);
            cause = write_new_file(in_folder(folder, e.temp), f.bytes);
            if (cause.empty() || errno != EEXIST) break;
        }
        if (!cause.empty()) {
            const int error_number = errno;
            return {f.name, cause, error_number};
        }
        entries.push_back(e);
    }
    return {};
}

// A file that no rename can replace.
Stop directory_in_the_way(const std::vector<FileContents> &files) {
    for (const auto &f : files) {
        struct stat st {};
        if (::lstat(f.name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return {f.name, "IS A DIRECTORY"};
    }
    return {};
}

// A second name for each old file, so that the set can be put back; each
// named in its entry.
Stop keep_old_files(const std::vector<FileContents> &files, const std::string &folder,
                    const std::string &pid, std::vector<JournalEntry> &entries) {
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
                return {files[i].name, "CANNOT WRITE: " + cause_text(cause)};
        }
        entries[i].backup = backup;
    }
    return {};
}

// Each temporary renamed over its file; false (with out saying what failed
// and what changed) when one could not be, the renamed ones put back where
// they can be.
bool rename_temporaries(const std::vector<FileContents> &files, const std::string &folder,
                        const std::vector<JournalEntry> &entries, const std::string &journal,
                        WriteOutcome &out) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string temp = in_folder(folder, entries[i].temp);
        if (::rename(temp.c_str(), files[i].name.c_str()) == 0) continue;
        const int cause = errno;
        out.file = files[i].name;
        out.cause = "WRITE FAILED: " + cause_text(cause);
        int undo_error = 0;
        std::vector<JournalEntry> renamed(entries.begin(),
                                          entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (!roll_back(folder, renamed, undo_error)) {
            // The journal stays: the next start or save finishes this save.
            std::vector<std::string> changed;
            for (const JournalEntry &e : renamed) changed.push_back(e.target);
            out.changed = changed_text(changed) + " THE NEXT START COMPLETES THE SAVE.";
            return false;
        }
        remove_journal_files(folder, entries, journal);
        return false;
    }
    return true;
}

} // namespace

WriteOutcome replace_files(const std::vector<FileContents> &files, const SetRules &rules) {
    if (files.empty()) return {true, "", "", changed_text({})};
    FolderLock lock = lock_folder_of(files.front().name);
    if (lock.fd < 0) return {false, files.front().name, lock.cause, changed_text({})};
    return replace_files(files, lock, rules);
}

WriteOutcome replace_files(const std::vector<FileContents> &files, const FolderLock &held,
                           const SetRules &rules) {
    WriteOutcome out;
    out.changed = changed_text({});
    if (files.empty()) {
        out.written = true;
        return out;
    }
    std::vector<std::string> names;
    for (const auto &f : files) names.push_back(f.name);
    const RepairOutcome repaired = repair_files(names, held, rules);
    if (repaired.kind == RepairOutcome::Failed) {
        out.file = repaired.file;
        out.cause = repaired.cause;
        return out;
    }
    const std::string folder = folder_of(files.front().name);
    const std::string journal = files.front().name + kJournalMark;
    const bool journaled = files.size() > 1; // one rename alone is already whole

    std::vector<JournalEntry> entries;
    auto fail = [&](const Stop &stop) {
        remove_journal_files(folder, entries, journal);
        out.file = stop.file;
        out.cause = stop.cause;
        return out;
    };

    const std::string pid = std::to_string(::getpid());
    if (const Stop stop = write_temporaries(files, folder, pid, entries)) {
        if (entries.empty() && stop.cause.rfind("CANNOT WRITE", 0) == 0 &&
            cannot_create_here(stop.error_number))
            return rewrite_in_place(files, stop.error_number);
        return fail(stop);
    }
    // Nothing is renamed unless every rename can be made.
    if (const Stop stop = directory_in_the_way(files)) return fail(stop);
    if (journaled) {
        if (const Stop stop = keep_old_files(files, folder, pid, entries)) return fail(stop);
        const std::string cause = write_new_file(journal, journal_text(entries));
        if (!cause.empty()) return fail({journal, cause});
        flush_folder(folder);
    }

    if (!rename_temporaries(files, folder, entries, journal, out)) return out;
    flush_folder(folder);
    remove_journal_files(folder, entries, journal);
    out.written = true;
    return out;
}

} // namespace cap
