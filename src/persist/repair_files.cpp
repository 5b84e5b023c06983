// SPDX-License-Identifier: MIT
#include "persist/repair_files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "persist/journal.h"
#include "persist/rewrite_in_place.h"

namespace cap {

namespace {

enum class Origin { Current, New, Old };

// One way a file of the set can be put back.
struct Source {
    Origin origin = Origin::Current;
    bool present = true; // false: the file is to be missing
    std::string bytes;
    std::string path;     // a file beside the target, renamed into place
    bool in_file = false; // bytes kept inside the target: written over its start, then cut
    int rank = 0;         // lower comes first
};

// Everything the set's files left behind.
struct Found {
    std::string folder, journal;
    bool journal_there = false, journal_plain = false, journal_whole = false;
    std::vector<JournalEntry> entries;
    std::vector<std::string> side; // temporary files and kept links, all of the set
    std::vector<InPlaceCopies> copies;
    std::vector<std::vector<Source>> sources; // for each file
};

bool holds_new(const std::string &path, const JournalEntry &e) {
    std::string bytes;
    return plain_file_bytes(path, e.size, bytes) && bytes.size() == e.size &&
           content_checksum(bytes) == e.sum;
}

const JournalEntry *entry_for(const Found &f, const std::string &name) {
    for (const JournalEntry &e : f.entries)
        if (e.target == base_of(name)) return &e;
    return nullptr;
}

// The side files of the set in the folder: temporary files and kept links.
std::vector<std::string> side_files(const std::string &folder,
                                    const std::vector<std::string> &names) {
    std::vector<std::string> found;
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent *e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        for (const auto &n : names)
            if (is_ours(entry, base_of(n), kTempMark) || is_ours(entry, base_of(n), kBackupMark))
                found.push_back(in_folder(folder, entry));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

Found gather(const std::vector<std::string> &names) {
    Found f;
    f.folder = folder_of(names.front());
    f.journal = names.front() + kJournalMark;
    struct stat st {};
    f.journal_there = ::lstat(f.journal.c_str(), &st) == 0;
    f.journal_plain = f.journal_there && S_ISREG(st.st_mode);
    std::string text;
    f.journal_whole = f.journal_plain && plain_file_bytes(f.journal, 1 << 16, text) &&
                      parse_journal(text, names, f.entries);
    if (!f.journal_whole) f.entries.clear();
    f.side = side_files(f.folder, names);
    for (const auto &n : names) f.copies.push_back(in_place_copies(n));
    return f;
}

bool any_evidence(const Found &f) {
    if (f.journal_there || !f.side.empty()) return true;
    for (const InPlaceCopies &c : f.copies)
        if (c.marked) return true;
    return false;
}

// The set the journal or the in-place records chose: the new one when every
// new file is whole, else the old one. Without either, the names of the side
// files tell: a file whose temporary file has gone into place (its kept link
// differs from it) beside one whose temporary file is still there means the
// renames had begun, which they do only once every new file is whole.
Origin chosen_set(const Found &f, const std::vector<std::string> &names,
                  const std::vector<std::vector<Source>> &lists) {
    if (f.journal_whole) {
        for (const JournalEntry &e : f.entries)
            if (!holds_new(in_folder(f.folder, e.temp), e) &&
                !holds_new(in_folder(f.folder, e.target), e))
                return Origin::Old;
        return Origin::New;
    }
    bool marked = false, whole = true;
    for (const InPlaceCopies &c : f.copies) {
        marked = marked || c.marked;
        if (c.marked) whole = whole && c.new_whole;
    }
    if (marked)
        return f.copies.front().record && f.copies.front().done && whole ? Origin::New
                                                                         : Origin::Old;
    bool pending = false, renamed = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Source *current = nullptr;
        bool temp = false, kept_other = false;
        for (const Source &s : lists[i])
            if (s.origin == Origin::Current) current = &s;
        for (const Source &s : lists[i]) {
            temp = temp || (s.origin == Origin::New && !s.path.empty());
            kept_other = kept_other || (s.origin == Origin::Old && !s.path.empty() &&
                                        current != nullptr && s.bytes != current->bytes);
        }
        pending = pending || temp;
        renamed = renamed || (!temp && kept_other);
    }
    return pending && renamed ? Origin::New : Origin::Current;
}

void add_sources(Found &f, const std::vector<std::string> &names, const SetRules &rules) {
    std::vector<std::vector<Source>> lists;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string &name = names[i];
        const InPlaceCopies &c = f.copies[i];
        const JournalEntry *e = entry_for(f, name);
        std::vector<Source> list;
        if (c.new_whole) list.push_back({Origin::New, true, c.new_bytes, "", true});
        if (c.old_whole) list.push_back({Origin::Old, true, c.old_bytes, "", true});
        if (!exists(name)) {
            list.push_back({Origin::Current, false, "", "", false});
        } else {
            std::string bytes;
            if (plain_file_bytes(name, kMaxReplacedSize, bytes, true)) {
                std::size_t own = bytes.size();
                if (c.marked && rules.own_length) own = rules.own_length(i, bytes);
                if (own == bytes.size() && !c.record)
                    list.push_back({Origin::Current, true, bytes, "", false});
                else if (own < bytes.size())
                    list.push_back({Origin::Current, true, bytes.substr(0, own), "", true});
            }
        }
        for (const std::string &side : f.side) {
            const std::string entry = base_of(side);
            const bool temp = is_ours(entry, base_of(name), kTempMark);
            if (!temp && !is_ours(entry, base_of(name), kBackupMark)) continue;
            std::string bytes;
            if (!plain_file_bytes(side, kMaxReplacedSize, bytes)) continue;
            Source s{temp ? Origin::New : Origin::Old, true, bytes, side, false};
            // The journal's own files come before those of older saves.
            const bool named = e != nullptr && (entry == e->temp || entry == e->backup);
            s.rank = named ? 0 : 1;
            list.push_back(s);
        }
        if (e != nullptr && e->backup == kNoFile)
            list.push_back({Origin::Old, false, "", "", false}); // there was no old file
        lists.push_back(list);
    }
    const Origin preferred = chosen_set(f, names, lists);
    for (auto &list : lists) {
        for (Source &s : list)
            s.rank += s.origin == preferred ? 0 : s.origin == Origin::Current ? 2 : 4;
        std::stable_sort(list.begin(), list.end(),
                         [](const Source &a, const Source &b) { return a.rank < b.rank; });
        // The same bytes twice are one choice (the first, the one preferred).
        std::vector<Source> distinct;
        for (const Source &s : list) {
            bool seen = false;
            for (const Source &d : distinct)
                seen = seen || (d.present == s.present && d.bytes == s.bytes);
            if (!seen) distinct.push_back(s);
        }
        f.sources.push_back(distinct);
    }
}

std::pair<std::string, std::string> check_set(const SetRules &rules,
                                              const std::vector<const Source *> &set) {
    if (!rules.check) return {};
    std::vector<const std::string *> bytes;
    for (const Source *s : set) bytes.push_back(s->present ? &s->bytes : nullptr);
    return rules.check(bytes);
}

// Which set was put back: the new one when a file of it matches a new one
// and no old one (or, as it stands, differs from the old ones kept beside
// it); the old one when a file of it matches an old one (or, as it stands,
// differs from the new ones); Repaired when nothing left tells.
RepairOutcome::Kind set_kind(const Found &f, const std::vector<std::string> &names,
                             const std::vector<const Source *> &set) {
    bool any_old = false;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const Source &s = *set[i];
        if (!s.present) {
            any_old = any_old || s.origin == Origin::Old;
            continue;
        }
        bool like_new = s.origin == Origin::New, like_old = s.origin == Origin::Old, olds = false,
             news = false;
        for (const Source &o : f.sources[i]) {
            if (&o == &s || !o.present) continue;
            if (o.origin == Origin::New) {
                news = true;
                like_new = like_new || o.bytes == s.bytes;
            }
            if (o.origin == Origin::Old) {
                olds = true;
                like_old = like_old || o.bytes == s.bytes;
            }
        }
        if (const JournalEntry *e = entry_for(f, names[i]))
            like_new =
                like_new || (s.bytes.size() == e->size && content_checksum(s.bytes) == e->sum);
        if (s.origin == Origin::Current && olds && !like_old) like_new = true;
        // As it stands beside a new one it differs from: the new one was dropped.
        if (s.origin == Origin::Current && news && !like_new) like_old = true;
        if (like_new && !like_old) return RepairOutcome::Finished;
        any_old = any_old || like_old;
    }
    return any_old ? RepairOutcome::PutBack : RepairOutcome::Repaired;
}

// The fault to report when no set is whole: that of the files as they stand.
std::pair<std::string, std::string> fault_as_they_stand(const Found &f, const SetRules &rules) {
    std::vector<const Source *> set;
    for (const auto &list : f.sources) {
        const Source *current = nullptr;
        for (const Source &s : list)
            if (s.origin == Origin::Current) current = &s;
        if (current == nullptr) return {};
        set.push_back(current);
    }
    return check_set(rules, set);
}

RepairOutcome failed(const std::string &file, int error_number) {
    RepairOutcome out;
    out.kind = RepairOutcome::Failed;
    out.file = file;
    out.cause = "CANNOT REPAIR THE LAST SAVE: " + cause_text(error_number ? error_number : EIO);
    return out;
}

bool write_start(const std::string &name, const std::string &bytes) {
    int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write_all(fd, bytes, 0) && ::fsync(fd) == 0;
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return ok;
}

bool cut_to(const std::string &name, std::size_t size) {
    int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return ok;
}

// The chosen set in place, read back, and only then the rest removed.
RepairOutcome put_in_place(const Found &f, const std::vector<std::string> &names,
                           const std::vector<const Source *> &set) {
    for (std::size_t i = 0; i < set.size(); ++i) {
        const Source &s = *set[i];
        bool ok = true;
        if (!s.path.empty())
            ok = ::rename(s.path.c_str(), names[i].c_str()) == 0;
        else if (!s.present)
            ok = !exists(names[i]) || ::unlink(names[i].c_str()) == 0;
        else if (s.in_file && s.origin != Origin::Current)
            ok = write_start(names[i], s.bytes);
        if (!ok) return failed(names[i], errno);
    }
    flush_folder(f.folder);
    for (std::size_t i = 0; i < set.size(); ++i) {
        const Source &s = *set[i];
        std::string bytes;
        const bool read = plain_file_bytes(names[i], kMaxReplacedSize, bytes, true);
        const bool right = !s.present  ? !exists(names[i])
                           : s.in_file ? read && bytes.compare(0, s.bytes.size(), s.bytes) == 0 &&
                                             bytes.size() >= s.bytes.size()
                                       : read && bytes == s.bytes;
        if (!right) return failed(names[i], EIO);
    }
    // The first file last, as a rewrite in place cuts them.
    for (std::size_t i = set.size(); i-- > 0;)
        if (set[i]->in_file && !cut_to(names[i], set[i]->bytes.size()))
            return failed(names[i], errno);
    for (const std::string &side : f.side) ::unlink(side.c_str()); // those renamed are gone
    flush_folder(f.folder);
    return {};
}

// Moves a name aside; "" or what it was moved to.
std::string move_aside(const std::string &name) {
    const std::string aside = aside_name(name);
    if (aside.empty() || ::rename(name.c_str(), aside.c_str()) != 0) return "";
    return aside;
}

} // namespace

std::string keep_aside(const std::vector<std::string> &names) {
    std::string kept;
    for (const auto &n : names) {
        if (!exists(n)) continue;
        const std::string aside = move_aside(n);
        if (!aside.empty()) kept += (kept.empty() ? "" : " AND ") + base_of(aside);
    }
    if (!names.empty()) flush_folder(folder_of(names.front()));
    return kept.empty() ? "" : "THE FILES ARE KEPT AS " + kept + ".";
}

namespace {

// The first whole set in order: each file's choices in turn, the first file's
// first; none when no set of the first 4096 is whole.
std::vector<const Source *> first_whole_set(const Found &f, std::size_t count,
                                            const SetRules &rules) {
    std::vector<std::size_t> pick(count, 0);
    bool any_choice = true;
    for (const auto &list : f.sources) any_choice = any_choice && !list.empty();
    for (int tried = 0; any_choice && tried < 4096; ++tried) {
        std::vector<const Source *> set;
        for (std::size_t i = 0; i < count; ++i) set.push_back(&f.sources[i][pick[i]]);
        if (check_set(rules, set).second.empty()) return set;
        std::size_t i = count;
        while (i-- > 0) {
            if (++pick[i] < f.sources[i].size()) break;
            pick[i] = 0;
        }
        if (i == static_cast<std::size_t>(-1)) break;
    }
    return {};
}

// No whole set: every file of the replacement is kept under another name,
// with what it left beside them.
RepairOutcome keep_all_aside(const Found &f, const std::vector<std::string> &names,
                             const SetRules &rules) {
    RepairOutcome out;
    const auto fault = fault_as_they_stand(f, rules);
    out.kind = RepairOutcome::KeptAside;
    out.file = fault.first.empty() ? names.front() : fault.first;
    out.cause = fault.second.empty() ? "THE LAST SAVE CANNOT BE PUT BACK" : fault.second;
    for (const auto &n : names)
        if (exists(n) && aside_name(n).empty()) return failed(n, EEXIST);
    out.kept = keep_aside(names);
    for (const auto &n : names)
        if (exists(n)) return failed(n, errno);
    for (const std::string &side : f.side) move_aside(side);
    if (f.journal_there) move_aside(f.journal);
    flush_folder(f.folder);
    return out;
}

} // namespace

RepairOutcome repair_files(const std::vector<std::string> &names, const FolderLock &,
                           const SetRules &rules) {
    if (names.empty()) return {};
    Found f = gather(names);
    if (!any_evidence(f)) return {};
    add_sources(f, names, rules);
    const std::vector<const Source *> chosen = first_whole_set(f, names.size(), rules);
    if (chosen.empty()) return keep_all_aside(f, names, rules);

    RepairOutcome out;
    if (const RepairOutcome put = put_in_place(f, names, chosen);
        put.kind != RepairOutcome::Nothing)
        return put;
    bool changed = !f.side.empty();
    for (const Source *s : chosen) changed = changed || s->in_file;
    if (f.journal_plain) {
        ::unlink(f.journal.c_str());
        changed = true;
    } else if (f.journal_there) {
        // Someone else's folder, pipe or link: never removed, never followed.
        const std::string aside = move_aside(f.journal);
        if (aside.empty()) return failed(f.journal, errno);
        out.file = base_of(f.journal);
        out.kept =
            base_of(f.journal) + " WAS NO FILE OF THE GAME'S: KEPT AS " + base_of(aside) + ".";
    }
    flush_folder(f.folder);
    if (changed) out.kind = set_kind(f, names, chosen);
    return out;
}

} // namespace cap
