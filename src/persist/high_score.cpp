// SPDX-License-Identifier: MIT
#include "persist/high_score.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "persist/file_access.h"
#include "prompt/any_key.h"
#include "prompt/flow.h"
#include "prompt/monitor_colours.h"
#include "state/game_state.h"

namespace cap {

namespace {

const std::string kScoreFile = "SCARE";
// Beside the table: the table itself is replaced by a rename, so a lock on it
// would not be seen by the next game.
const std::string kLockFile = "SCARE.LCK";

constexpr std::size_t kRecordSize = 128;
constexpr std::size_t kScoreField = 30;   // the double and its 22 blanks
constexpr std::size_t kInitialsField = 5; // bytes 31 to 35
constexpr int kPlaces = 10;
constexpr std::size_t kMaxFileSize = 1 << 20; // far beyond any table the game writes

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

// The score of a record; one that is not a finite number counts as 0.
double score_of(const Record &r) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(r[i]) << (8 * i);
    double value = std::bit_cast<double>(bits);
    return std::isfinite(value) ? value : 0;
}

void set_entry(Record &r, double score, const std::string &initials) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(score);
    for (int i = 0; i < 8; ++i) r[i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 8; i < kScoreField; ++i) r[i] = ' ';
    for (std::size_t i = 0; i < kInitialsField; ++i)
        r[kScoreField + i] = i < initials.size() ? static_cast<unsigned char>(initials[i]) : ' ';
}

std::string read_table() {
    InputFile file = open_input(kScoreFile, true);
    return read_all(file, kMaxFileSize);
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
    if (!std::isfinite(worth) || place_for(read_table(), worth) == 0) return;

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
    FileLock lock = lock_exclusive(kLockFile, kScoreFile);
    std::string table = read_table();
    int p = place_for(table, worth);
    if (p == 0) return;
    insert_entry(table, p, worth, initials);
    replace_files({{kScoreFile, table}});
}

void show_high_scores() {
    const std::string table = read_table();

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
    }
    move_cursor(20, 30);
    write_line("_____________________");
    press_any_key(23, 20, "PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE");
    start_new_game();
}

} // namespace cap
