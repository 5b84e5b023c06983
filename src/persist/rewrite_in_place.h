// SPDX-License-Identifier: MIT
// Replacing files whose folder may not be written, in place, as one; the part
// of replace_files for such a folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "persist/replace_files.h"

namespace cap {

// FNV-1a of the bytes: enough to tell a whole file from a cut or damaged one.
std::uint64_t content_checksum(const std::string &bytes);

// "NO FILE HAS BEEN CHANGED.", "CAPI.DAT HAS BEEN CHANGED." and the like.
std::string changed_text(const std::vector<std::string> &changed);

// Rewrites existing plain files in place, the folder's lock held. One file is
// written over from its start. For more than one, each file first gets its new
// and its old bytes appended behind everything a reader reads, with a record
// of both at its very end, all flushed; the first file's record is then marked
// as done, and only then is each file (the first one last) written over from
// its start, and then each cut to its new length, which removes its record.
// A game killed at any moment leaves files that repair_files finishes or
// puts back.
// create_error is why the folder could not take new files, for the report.
WriteOutcome rewrite_in_place(const std::vector<FileContents> &files, int create_error);

// What a file being rewritten in place keeps behind its own bytes.
struct InPlaceCopies {
    bool record = false; // a whole record at the file's very end
    bool marked = false; // a record, or what is left of one near the end
    bool done = false;   // the whole record says the rewrite was marked done
    bool new_whole = false, old_whole = false;
    std::string new_bytes, old_bytes; // when whole
};

// Reads the copies kept in a file (through no link); nothing when the file
// cannot be read or holds none.
InPlaceCopies in_place_copies(const std::string &name);

} // namespace cap
