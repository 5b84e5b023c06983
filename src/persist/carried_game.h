// SPDX-License-Identifier: MIT
// A carried game: the saved game (CAPI.DAT, ASSET.DAT) and the high-score
// table (SCARE) of a game's folder in one file, to continue the game on
// another machine or in another front-end (the web page writes and reads the
// same file). The files travel byte for byte.
//
// The format, version 1 (bytes; every line ends in LF alone):
//   CAPITOLIUM CARRIED GAME 1
//   FILE <name> <size>       then exactly <size> bytes of the file, then LF;
//                            once for each file carried, in any order
//   CRC32 <8 hex digits>     the CRC-32 (as zlib and PNG reckon it) of every
//                            byte before this line; nothing follows its LF
// The names are CAPI.DAT and ASSET.DAT (both or neither) and SCARE, each at
// most once; at least one file is carried.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "persist/replace_files.h"

namespace cap {

// The CRC-32 of the bytes, as zlib and PNG reckon it.
std::uint32_t crc32_of(const std::string &bytes);

// The carried-game file that holds these files (names and bytes as given).
std::string pack_carried_game(const std::vector<FileContents> &files);

// Checks a carried-game file whole (its head, every file's place and size,
// the checksum, nothing after it) and gives the files it carries. False, with
// the cause in words for the player, when it is damaged or not one.
bool unpack_carried_game(const std::string &bytes, std::vector<FileContents> &files,
                         std::string &cause);

// What an export or an import did: done, or the cause that stopped it.
struct CarryOutcome {
    bool done = false;
    std::string cause;
    std::vector<std::string> files;     // the game's files written (import) or carried (export)
    bool saved_game_in_the_way = false; // import: refused only for the saved game here
};

// Writes the carried game of the current folder to `file` (replaced whole: a
// new file flushed to the disk, then renamed). The folder's files are read
// under its lock, after a save that a killed game left half done is finished.
CarryOutcome export_carried_game(const std::string &file);

// Whether the current folder holds a saved game (CAPI.DAT or ASSET.DAT).
bool saved_game_here();

// Reads and checks `file` whole, then puts the files it carries into the
// current folder as one replacement (the journal), under the folder's lock;
// the files they replace are kept beside as NAME.bak. A saved game there is
// replaced only when `replace_saved_game` is set; otherwise nothing changes,
// the cause says so and saved_game_in_the_way is set (ask, then try again). Nothing changes either
// for a damaged file.
CarryOutcome import_carried_game(const std::string &file, bool replace_saved_game);

// At start-up: finishes or undoes an import that a killed program left half
// done in the current folder. Empty, or the cause when it cannot be repaired.
std::string repair_carried_game();

} // namespace cap
