// SPDX-License-Identifier: MIT
// Finishing or undoing a replacement of a set of files that a killed game
// left half done, from whatever it left: the journal, the temporary files and
// kept links beside the files, the copies kept behind the files' own bytes by
// a rewrite in place.
#pragma once
#include <string>
#include <vector>

#include "persist/file_access.h"
#include "persist/replace_files.h"

namespace cap {

// What repair_files found and did.
struct RepairOutcome {
    enum Kind {
        Nothing,   // no replacement was under way
        Finished,  // the new set is in place: the replacement has been finished
        PutBack,   // the set from before it is in place: it has been undone
        Repaired,  // a whole set is in place, and nothing left tells which one
        KeptAside, // no whole set could be made: the files are kept under other names
        Failed,    // the repair could not be made now: everything is left as it was
    };
    Kind kind = Nothing;
    std::string file;  // the file named in the report
    std::string cause; // why no set was whole (KeptAside) or the repair failed (Failed)
    std::string kept;  // what was moved aside and where: "CAPI.DAT.journal AS ..."
};

// With the folder's lock held. Every set the files left can make is
// gathered (the files as they are; the new ones of the journal, the
// temporary files, the copies a rewrite in place kept behind a file's own
// bytes; the old ones of the kept links and those copies) and the first one
// that `rules` finds whole is put in place, in this order: the journal's or
// the in-place record's choice first (the new set when every new file is
// whole), else the files as they are. Only once the set in place has been read
// back whole are the other files removed, the journal last, so that a kill
// at any moment leaves the same choice to the next repair. A journal that is
// no plain file is moved aside. Where no set is whole, every file of the
// replacement is moved aside (NAME.damaged). Shows nothing.
RepairOutcome repair_files(const std::vector<std::string> &names, const FolderLock &held,
                           const SetRules &rules = {});

// Moves the files that are there aside (NAME.damaged, or the first free
// NAME.damagedN), with the folder's lock held; "THE FILES ARE KEPT AS ..."
// with their new names, or "" when none could be moved.
std::string keep_aside(const std::vector<std::string> &names);

} // namespace cap
