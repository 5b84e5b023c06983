// SPDX-License-Identifier: MIT
// Replacing a set of the game's files as one, and finishing or undoing a
// replacement that a killed game left half done.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persist/file_access.h"

namespace cap {

// Larger than any file the game writes; a journal or an in-place record naming
// a larger one is not the game's own.
constexpr std::size_t kMaxReplacedSize = 1 << 24;

// What makes a set of files whole, for the repair of a replacement.
struct SetRules {
    // The file to name and what is wrong with these bytes (one for each file,
    // nullptr for a missing one) as the set; an empty cause when they can
    // stand as it. None: any can.
    std::function<std::pair<std::string, std::string>(const std::vector<const std::string *> &)>
        check;
    // Where file i's own bytes end (its items and their line ends) when
    // something lies behind them; npos when they never end. None: at the end.
    std::function<std::size_t(std::size_t, const std::string &)> own_length;
};

// A file's name and the bytes it is to hold.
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

// Replaces the files (all in one folder) as one, under the folder's lock, and
// shows nothing but the lock's wait. Each new file is written beside the old
// one and flushed to the disk; for more than one file a journal
// (NAME.journal, after the first file) then names the new files and the old
// ones kept as links, and only then are the new files renamed into place; the
// journal goes after the last rename. A game killed at any moment leaves
// either the old set or, through the journal, one that repair_files finishes.
// A failed rename undoes the ones before it. A symbolic link in a file's place
// is replaced, never written through. Where the folder cannot be written but
// every file can, the files are rewritten in place.
// Before it writes, a replacement that a killed game left half done is
// repaired by `rules` (repair_files).
WriteOutcome replace_files(const std::vector<FileContents> &files, const SetRules &rules = {});

// The same, with the folder's lock already held by the caller.
WriteOutcome replace_files(const std::vector<FileContents> &files, const FolderLock &held,
                           const SetRules &rules = {});

} // namespace cap
