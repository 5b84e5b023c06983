// SPDX-License-Identifier: MIT
// The journal of a replacement (NAME.journal beside the first file) and the
// names of the files a replacement keeps beside the ones it replaces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cap {

inline const std::string kTempMark = ".tmp";
inline const std::string kBackupMark = ".old";
inline const std::string kJournalMark = ".journal";
inline const std::string kNoFile = "-";

// One file of a replacement as its journal names it (base names in the folder).
struct JournalEntry {
    std::string target, temp, backup; // backup is kNoFile where there was no old file
    std::size_t size = 0;
    std::uint64_t sum = 0; // content_checksum of the new bytes
};

// The journal's text, with a checksum of its own at its end.
std::string journal_text(const std::vector<JournalEntry> &entries);

// The entries of a whole journal about these files; false for one cut short
// while it was written, damaged, or not the game's own: its names are then
// never followed.
bool parse_journal(const std::string &text, const std::vector<std::string> &names,
                   std::vector<JournalEntry> &entries);

// True when a name in the folder is the game's temporary file (mark ".tmp")
// or kept link (".old") of the file `base`: the mark, then digits and maybe
// "-" and digits, and nothing more.
bool is_ours(const std::string &entry, const std::string &base, const std::string &mark);

// The name without its folder, and a base name in a folder.
std::string base_of(const std::string &name);
std::string in_folder(const std::string &folder, const std::string &base);

} // namespace cap
