// SPDX-License-Identifier: MIT
#include "persist/carried_game.h"

#include <array>
#include <cstdio>
#include <sys/stat.h>

#include "persist/file_access.h"
#include "persist/repair_files.h"
#include "persist/saved_game.h"

namespace cap {

namespace {

const std::string kHead = "CAPITOLIUM CARRIED GAME 1\n";
const std::string kFileMark = "FILE ";
const std::string kSumMark = "CRC32 ";
const std::string kGameFile = "CAPI.DAT";
const std::string kAssetFile = "ASSET.DAT";
const std::string kScoreFile = "SCARE";
const std::string kBackup = ".bak";
// Three files at most, each no larger than the game ever replaces.
constexpr std::size_t kMaxCarriedSize = 3 * kMaxReplacedSize + 4096;

// Every file an import may write, in the order of the replacement: the first
// one present names its journal. The backups come first, so that an import
// that carries only the saved game and replaces none has the journal of a
// save, which the game itself repairs.
const std::vector<std::string> &import_names() {
    static const std::vector<std::string> names = {
        kGameFile + kBackup, kAssetFile + kBackup, kScoreFile + kBackup, kScoreFile, kGameFile,
        kAssetFile};
    return names;
}

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

bool known_name(const std::string &name) {
    return name == kGameFile || name == kAssetFile || name == kScoreFile;
}

// The files of the folder as they stand; false with the cause of one that
// cannot be read.
bool read_folder_files(std::vector<FileContents> &files, CarryOutcome &out) {
    for (const std::string &name : {kGameFile, kAssetFile, kScoreFile}) {
        if (!exists(name)) continue;
        std::string cause;
        InputFile f = read_file(name, kMaxReplacedSize + 1, cause);
        if (!cause.empty()) {
            out.cause = name + ": " + cause;
            return false;
        }
        if (f.buffer.size() > kMaxReplacedSize) {
            out.cause = name + ": TOO LARGE TO BE THE GAME'S";
            return false;
        }
        files.push_back({name, f.buffer});
    }
    return true;
}

// Finishes or undoes a replacement of the game's files that was cut short.
std::string repair_under(const FolderLock &lock) {
    const auto &names = import_names();
    for (std::size_t first = 0; first < names.size(); ++first) {
        std::vector<std::string> order = {names[first]};
        for (std::size_t i = 0; i < names.size(); ++i)
            if (i != first) order.push_back(names[i]);
        if (!exists(order.front() + ".journal")) continue;
        const RepairOutcome r = repair_files(order, lock);
        if (!r.cause.empty()) return r.file + ": " + r.cause;
    }
    return "";
}

} // namespace

std::uint32_t crc32_of(const std::string &bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string pack_carried_game(const std::vector<FileContents> &files) {
    std::string out = kHead;
    for (const auto &f : files)
        out += kFileMark + f.name + " " + std::to_string(f.bytes.size()) + "\n" + f.bytes + "\n";
    return out + kSumMark + hex8(crc32_of(out)) + "\n";
}

namespace {

// The part of a carried game before its checksum line, once its head and its
// checksum are found right; false with the cause otherwise.
bool checked_body(const std::string &bytes, std::string &body, std::string &cause) {
    if (bytes.compare(0, kHead.size(), kHead) != 0) {
        cause = bytes.rfind("CAPITOLIUM CARRIED GAME ", 0) == 0
                    ? "it was written by a newer version of the game (format " +
                          bytes.substr(24, bytes.find('\n') - 24).substr(0, 10) + ")"
                    : "it is not a carried game of CAPITOLIUM";
        return false;
    }
    // The checksum first: a damaged file is refused before any part is read.
    const std::size_t sum_at = bytes.rfind("\n" + kSumMark);
    const std::string expected_end = kSumMark + hex8(0) + "\n"; // its length
    if (sum_at == std::string::npos || bytes.size() - (sum_at + 1) != expected_end.size() ||
        bytes.back() != '\n') {
        cause = "it is cut short or damaged (its checksum line is missing)";
        return false;
    }
    body = bytes.substr(0, sum_at + 1);
    if (bytes.substr(sum_at + 1) != kSumMark + hex8(crc32_of(body)) + "\n") {
        cause = "it is damaged (its checksum does not match its contents)";
        return false;
    }
    return true;
}

// The files a checked body carries, each once and of a name the game knows;
// false with the cause of the first part that is not.
bool carried_parts(const std::string &body, std::vector<FileContents> &read, std::string &cause) {
    std::size_t at = kHead.size();
    while (at < body.size()) {
        const std::size_t eol = body.find('\n', at);
        const std::string line = body.substr(at, eol - at);
        const std::size_t space = line.rfind(' ');
        if (line.compare(0, kFileMark.size(), kFileMark) != 0 || space <= kFileMark.size()) {
            cause = "it holds a part that is not a file of the game";
            return false;
        }
        const std::string name = line.substr(kFileMark.size(), space - kFileMark.size());
        const std::string size_text = line.substr(space + 1);
        std::size_t size = 0;
        bool digits = !size_text.empty() && size_text.size() <= 9;
        for (char c : size_text) {
            digits = digits && c >= '0' && c <= '9';
            size = size * 10 + static_cast<std::size_t>(c - '0');
        }
        if (!known_name(name)) {
            cause = "it holds a file the game does not know (" + name.substr(0, 40) + ")";
            return false;
        }
        for (const auto &f : read)
            if (f.name == name) {
                cause = "it holds " + name + " twice";
                return false;
            }
        if (!digits || size > kMaxReplacedSize || eol + 1 + size + 1 > body.size() ||
            body[eol + 1 + size] != '\n') {
            cause = "the size of its " + name + " does not match its contents";
            return false;
        }
        read.push_back({name, body.substr(eol + 1, size)});
        at = eol + 1 + size + 1;
    }
    return true;
}

// The half of a saved game that files lack when they hold the other half
// only; null when they hold both or neither.
const std::string *lacking_half(const std::vector<FileContents> &files) {
    bool game = false, assets = false;
    for (const auto &f : files) {
        game = game || f.name == kGameFile;
        assets = assets || f.name == kAssetFile;
    }
    if (game == assets) return nullptr;
    return game ? &kAssetFile : &kGameFile;
}

// A replacement of the game's files cut short, finished or undone, and the
// saved pair repaired; "" or the cause that stopped it.
std::string repaired_here(const FolderLock &lock) {
    const std::string cause = repair_under(lock);
    if (!cause.empty()) return cause;
    const RepairOutcome r = repair_files({kGameFile, kAssetFile}, lock, saved_pair_rules());
    return r.cause.empty() ? "" : r.file + ": " + r.cause;
}

bool carries(const std::vector<FileContents> &files, const std::string &name) {
    for (const auto &f : files)
        if (f.name == name) return true;
    return false;
}

// What an import writes, in the order of import_names(): each carried file,
// and beside it as its backup the file it replaces.
std::vector<FileContents> import_replacement(const std::vector<FileContents> &carried,
                                             const std::vector<FileContents> &here) {
    std::vector<FileContents> replacement;
    for (const std::string &name : import_names()) {
        const bool backup =
            name.size() > kBackup.size() &&
            name.compare(name.size() - kBackup.size(), kBackup.size(), kBackup) == 0;
        const std::string of = backup ? name.substr(0, name.size() - kBackup.size()) : name;
        if (!carries(carried, of)) continue;
        if (backup) {
            for (const auto &f : here)
                if (f.name == of) replacement.push_back({name, f.bytes});
        } else {
            for (const auto &f : carried)
                if (f.name == of) replacement.push_back(f);
        }
    }
    return replacement;
}

// The files a carried game holds, read from its file; false with the cause.
bool read_carried_game(const std::string &file, std::vector<FileContents> &carried,
                       std::string &cause) {
    InputFile in = read_file(file, kMaxCarriedSize + 1, cause);
    if (!cause.empty()) return false;
    if (in.buffer.size() > kMaxCarriedSize) {
        cause = "it is too large to be a carried game";
        return false;
    }
    return unpack_carried_game(in.buffer, carried, cause);
}

} // namespace

bool unpack_carried_game(const std::string &bytes, std::vector<FileContents> &files,
                         std::string &cause) {
    files.clear();
    std::string body;
    std::vector<FileContents> read;
    if (!checked_body(bytes, body, cause) || !carried_parts(body, read, cause)) return false;
    if (const std::string *lacking = lacking_half(read)) {
        cause = "its saved game lacks " + *lacking;
        return false;
    }
    if (read.empty()) {
        cause = "it carries no file";
        return false;
    }
    files = std::move(read);
    return true;
}

CarryOutcome export_carried_game(const std::string &file) {
    CarryOutcome out;
    std::vector<FileContents> files;
    {
        FolderLock lock = lock_folder_of(kGameFile);
        if (lock.fd < 0) {
            out.cause = lock.cause;
            return out;
        }
        out.cause = repaired_here(lock);
        if (!out.cause.empty() || !read_folder_files(files, out)) return out;
    }
    if (const std::string *lacking = lacking_half(files)) {
        out.cause = "the saved game here lacks " + *lacking;
        return out;
    }
    if (files.empty()) {
        out.cause = "there is no saved game and no high-score table here";
        return out;
    }
    const WriteOutcome written = replace_files({{file, pack_carried_game(files)}});
    if (!written.written) {
        out.cause = written.file + ": " + written.cause;
        return out;
    }
    for (const auto &f : files) out.files.push_back(f.name);
    out.done = true;
    return out;
}

bool saved_game_here() {
    return exists(kGameFile) || exists(kAssetFile);
}

CarryOutcome import_carried_game(const std::string &file, bool replace_saved_game) {
    CarryOutcome out;
    std::vector<FileContents> carried;
    if (!read_carried_game(file, carried, out.cause)) return out;

    FolderLock lock = lock_folder_of(kGameFile);
    if (lock.fd < 0) {
        out.cause = lock.cause;
        return out;
    }
    out.cause = repaired_here(lock);
    if (!out.cause.empty()) return out;
    if (carries(carried, kGameFile) && saved_game_here() && !replace_saved_game) {
        out.cause = "a saved game is here already (--force replaces it)";
        out.saved_game_in_the_way = true;
        return out;
    }
    std::vector<FileContents> here;
    if (!read_folder_files(here, out)) return out;

    const std::vector<FileContents> replacement = import_replacement(carried, here);
    const WriteOutcome written = replace_files(replacement, lock);
    if (!written.written) {
        out.cause = written.file + ": " + written.cause + " " + written.changed;
        return out;
    }
    for (const auto &f : replacement) out.files.push_back(f.name);
    out.done = true;
    return out;
}

std::string repair_carried_game() {
    bool pending = false;
    for (const auto &name : import_names()) pending = pending || exists(name + ".journal");
    if (!pending) return "";
    FolderLock lock = lock_folder_of(kGameFile);
    if (lock.fd < 0) return lock.cause;
    return repair_under(lock);
}

} // namespace cap
