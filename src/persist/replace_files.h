// SPDX-License-Identifier: MIT
// Replacing a set of the game's files as one, and finishing or undoing a
// replacement that a killed game left half done.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "persist/file_access.h"

namespace cap {

// Larger than any file the game writes; a journal or an in-place record naming
// a larger one is not the game's own.
constexpr std::size_t kMaxReplacedSize = 1 << 24;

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
WriteOutcome replace_files(const std::vector<FileContents> &files);

// The same, with the folder's lock already held by the caller.
WriteOutcome replace_files(const std::vector<FileContents> &files, const FolderLock &held);

// What repair_files found and did.
struct RepairOutcome {
    bool dropped = false; // a journal named new files that were not whole: the old ones are back
    std::string file;     // the first of them, or the file that could not be repaired
    std::string cause;    // why the repair could not be made ("" when it was, or was not needed)
};

// With the folder's lock held: finishes the replacement of these files that a
// journal says was under way (when every new file it names is whole), or
// puts the old files back (when one is not), then removes the journal, the
// temporary files and the kept links. Reads and writes files only; the caller
// reports a dropped replacement or a cause.
RepairOutcome repair_files(const std::vector<std::string> &names, const FolderLock &held);

} // namespace cap
