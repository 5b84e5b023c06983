// SPDX-License-Identifier: MIT
#include "persist/high_score.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "persist/csv_reader.h"
#include "persist/file_access.h"
#include "persist/replace_files.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/game_exit.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

const std::string kScoreFile = "SCARE";

constexpr std::size_t kRecordSize = 128;
constexpr std::size_t kScoreField = 30;   // the double and its 22 blanks
constexpr std::size_t kInitialsField = 5; // bytes 31 to 35
constexpr int kPlaces = 10;
// A table file larger than this is someone else's file grown there: only its
// first eleven records are read and written back.
constexpr std::size_t kMaxFileSize = 1 << 20;
constexpr std::size_t kReadRecords = kPlaces + 1;

using Record = std::array<unsigned char, kRecordSize>;

// Record n (from 1) of the table; bytes beyond the end of the file read as zeros.
Record record(const std::string &table, int n) {
    Record r{};
    std::size_t start = static_cast<std::size_t>(n - 1) * kRecordSize;
    for (std::size_t i = 0; i < kRecordSize && start + i < table.size(); ++i)
        r[i] = static_cast<unsigned char>(table[start + i]);
    return r;
}

void put_record(std::string &table, int n, const Record &r) {
    std::size_t start = static_cast<std::size_t>(n - 1) * kRecordSize;
    if (table.size() < start + kRecordSize) table.resize(start + kRecordSize, '\0');
    for (std::size_t i = 0; i < kRecordSize; ++i) table[start + i] = static_cast<char>(r[i]);
}

// The score of a record as the file holds it.
double score_of(const Record &r) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(r[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

void set_entry(Record &r, double score, const std::string &initials) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(score);
    for (int i = 0; i < 8; ++i) r[i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 8; i < kScoreField; ++i) r[i] = ' ';
    for (std::size_t i = 0; i < kInitialsField; ++i)
        r[kScoreField + i] = i < initials.size() ? static_cast<unsigned char>(initials[i]) : ' ';
}

// A missing table reads as empty; it is created when the folder lets it be,
// and a folder that does not is reported when the table is written. `cause`
// says why a SCARE that is there cannot be read ("" when it was): a folder, a
// pipe or a dangling link in its place is no table.
std::string read_table(std::string &cause) {
    cause.clear();
    struct stat st {};
    if (::lstat(kScoreFile.c_str(), &st) != 0 && errno == ENOENT) {
        int made = ::open(kScoreFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) ::close(made);
        return "";
    }
    std::string table = read_file(kScoreFile, kMaxFileSize + 1, cause).buffer;
    if (table.size() > kMaxFileSize) table.resize(kReadRecords * kRecordSize);
    return table;
}

std::string read_table() {
    std::string cause;
    return read_table(cause);
}

// What is wrong with a table no game could have written, "" when nothing is.
// Every score the game writes is a final net worth cut to whole dollars that
// beat an entry, and every place starts at 0: so a score is a whole number
// from 0 to the largest amount any game reaches. A short file reads as zeros
// beyond its end and so passes; the initials may hold any bytes, since any
// key is taken as typed.
std::string damage_of(const std::string &table) {
    for (int n = 1; n <= kPlaces; ++n) {
        const double score = score_of(record(table, n));
        const char *wrong = nullptr;
        if (std::isnan(score))
            wrong = "A SCORE THAT IS NOT A NUMBER";
        else if (!std::isfinite(score) || score > kLargestAmount)
            wrong = "A SCORE BEYOND ANY GAME";
        else if (score < 0)
            wrong = "A SCORE BELOW ZERO";
        else if (score != std::trunc(score))
            wrong = "A SCORE THAT IS NOT WHOLE DOLLARS";
        if (wrong) return std::string(wrong) + " IN PLACE " + std::to_string(n);
    }
    return "";
}

// The two lines the next table screen shows about a damaged file.
std::string damage_lines[2];

// The first free name beside the table for its damaged bytes.
std::string damaged_name() {
    for (int n = 0; n < 100; ++n) {
        std::string name = kScoreFile + ".damaged" + (n ? std::to_string(n) : "");
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return "";
}

// The table, checked. A damaged one is moved aside under the folder's lock,
// kept whole under a name of its own, and a new table starts in its place;
// false when it cannot be moved (nothing can then be entered without losing it).
bool checked_table(std::string &table) {
    std::string unread;
    table = read_table(unread);
    if (unread.empty() && damage_of(table).empty()) return true;
    // Looked at again under the lock: another game may have just replaced it.
    FolderLock lock = lock_folder_of(kScoreFile);
    table = read_table(unread);
    const std::string wrong = unread.empty() ? damage_of(table) : "IT CANNOT BE READ: " + unread;
    if (wrong.empty()) return true;
    damage_lines[0] = "SCARE IS DAMAGED: " + wrong + ".";
    table.clear();
    std::string cause = lock.cause;
    const std::string aside = lock.fd < 0 ? "" : damaged_name();
    if (lock.fd >= 0 && aside.empty()) cause = "NO FREE NAME";
    if (cause.empty() && ::rename(kScoreFile.c_str(), aside.c_str()) != 0)
        cause = cause_text(errno);
    if (!cause.empty()) {
        damage_lines[1] = "IT CANNOT BE SET ASIDE (" + cause + "); IT IS LEFT AS IT IS.";
        return false;
    }
    damage_lines[1] = "ITS BYTES ARE KEPT IN " + aside + "; A NEW TABLE IS STARTED.";
    read_table(); // the new, empty table
    return true;
}

// The place a worth takes (only a greater worth beats an entry), 0 for none.
int place_for(const std::string &table, double worth) {
    for (int p = 1; p <= kPlaces; ++p)
        if (worth > score_of(record(table, p))) return p;
    return 0;
}

// Puts the worth into place p and moves the places below it down.
void insert_entry(std::string &table, int p, double worth, const std::string &initials) {
    Record last_read = record(table, p);
    const Record old_entry = last_read;
    Record entry = last_read;
    set_entry(entry, worth, initials);
    put_record(table, p, entry);

    // The old entry's score and initials with bytes 36 to 128 of the record last read.
    auto old_with_rest = [&old_entry](Record rest) {
        for (std::size_t i = 0; i < kScoreField + kInitialsField; ++i) rest[i] = old_entry[i];
        return rest;
    };
    if (score_of(old_entry) == 0) {
        Record empty = old_with_rest(last_read);
        for (int q = p + 1; q <= kPlaces + 1; ++q) put_record(table, q, empty);
        put_record(table, p + 1, empty);
    } else {
        for (int t = 1; t <= kPlaces - 1 - p; ++t) {
            last_read = record(table, kPlaces - t);
            put_record(table, kPlaces + 1 - t, last_read);
        }
        put_record(table, p + 1, old_with_rest(last_read));
    }
}

// Writes bytes from the file into cells as they are, a zero byte as a blank.
void put_codes(const unsigned char *bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        int row = screen.row, col = screen.col;
        write_text(" ");
        screen.cells[row - 1][col - 1].code = bytes[i] ? bytes[i] : ' ';
    }
}

} // namespace

void enter_high_score() {
    gs.net_worth = std::trunc(gs.net_worth);
    const double worth = gs.net_worth;
    // A worth beyond any game (from an edited saved game) is not entered: the
    // table would then no longer be one a game can write.
    if (!std::isfinite(worth) || worth > kLargestAmount) return;
    std::string table;
    if (!checked_table(table) || place_for(table, worth) == 0) return;

    set_colors(31, 0, 0);
    move_cursor(25, 16);
    write_text("HIGH SCORE !");
    set_colors(15, 0, 0);
    move_cursor(25, 28);
    write_text("  ENTER YOUR INITIALS:");
    std::string initials;
    for (int i = 0; i < 3; ++i) {
        move_cursor(25, 51 + 2 * i);
        std::string key = wait_for_key();
        if (is_escape(key)) quit_on_escape();
        const std::string typed = key[0] == 13 ? std::string(" ") : key; // Enter is a blank
        write_text(typed);
        initials += typed;
    }

    // Another game may have ended meanwhile: place the entry in the table as
    // it is now, under the lock, so that both games keep their entries.
    WriteOutcome out;
    {
        FolderLock lock = lock_folder_of(kScoreFile);
        if (lock.fd < 0) {
            out.file = kScoreFile;
            out.cause = lock.cause;
            out.changed = "NO FILE HAS BEEN CHANGED.";
        } else {
            std::string unread;
            table = read_table(unread);
            if (!unread.empty() || !damage_of(table).empty())
                table.clear(); // damaged meanwhile: left to the table screen
            int p = place_for(table, worth);
            if (p == 0) return;
            insert_entry(table, p, worth, initials);
            out = replace_files({{kScoreFile, table}}, lock);
        }
    }
    if (!out.written) {
        // The report's key leads straight to the table.
        write_error(out.file, out.cause, out.changed, "PRESS ANY KEY TO SEE THE HIGH SCORES");
        show_high_scores();
    }
}

void show_high_scores() {
    std::string table;
    checked_table(table);

    set_monitor_colors({15, 1, 1}, {15, 0});
    clear_screen();
    move_cursor(1, 2);
    write_line("----------------------------------CAPITOLIUM------------------------------------");
    move_cursor(6, 32);
    write_line("HIGHEST NET WORTH");
    move_cursor(7, 30);
    write_line("_____________________");
    for (int n = 1; n <= kPlaces; ++n) {
        Record r = record(table, n);
        if (n == kPlaces)
            move_cursor(18, 24);
        else
            move_cursor(n + 8, 25);
        write_number(static_cast<float>(n));
        write_text(" ");
        put_codes(r.data() + kScoreField, kInitialsField);
        write_text(" ................  ");
        write_line(number_to_text_double(score_of(r)) + " ");
        if (score_of(r) == 0) describe_row(n + 8, std::to_string(n) + "  EMPTY");
    }
    move_cursor(20, 30);
    write_line("_____________________");
    for (int i = 0; i < 2; ++i) {
        if (damage_lines[i].empty()) continue;
        const std::string line = damage_lines[i].substr(0, 78);
        move_cursor(3 + i, static_cast<int>(80 - line.size()) / 2 + 1);
        write_line(line);
        damage_lines[i].clear();
    }
    press_any_key(23, 20, "PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE");
    start_new_game();
}

} // namespace cap
