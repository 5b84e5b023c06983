// SPDX-License-Identifier: MIT
#include "console/recording.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/services.h"

namespace cap {

// Writes a game's keys, empty polls and clock readings to a text file and feeds them back in the
// same order, so that the game runs again as it did. Recording goes through note_poll, note_wait
// and clock_reading to write_event, with out null while nothing is recorded. For a replay,
// start_replay parses the whole file into events, and replayed_poll and clock_reading take from
// its front until it is empty. Both can run at once, but start_recording must then come first,
// because it clears events.
void (*on_replay_difference)(const std::string &report) = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

const char *const kHeader = "CAPITOLIUM RECORDING 1";

// A key uses screen (the checksum of what was shown) and key, a clock reading uses seconds, and an
// empty poll has only its time.
struct Event {
    char kind = 'K'; // K a key, E a poll that found none, C a clock reading
    long long ms = 0;
    unsigned screen = 0;
    std::string key;
    double seconds = 0;
};

// Writing.
std::FILE *out = nullptr;
Clock::time_point record_start;
bool empty_poll_owed = false; // a poll found nothing; written unless a wait follows

// Playing back.
std::deque<Event> events;
Clock::time_point replay_start;
// 2 replays twice as fast as recorded; 0 or less never waits.
double replay_speed = 1;
std::string replay_version, own_version, replay_file;
long long keys_replayed = 0;

long long ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A failed write ends the recording but not the game: out becomes null and later calls do nothing.
void write_event(const std::string &line) {
    if (out == nullptr) return;
    // Flushed line by line: a game that is killed keeps its recording.
    if (std::fputs(line.c_str(), out) < 0 || std::fputc('\n', out) < 0 || std::fflush(out) != 0) {
        std::fclose(out);
        out = nullptr;
    }
}

void write_owed_empty_poll() {
    if (!empty_poll_owed) return;
    empty_poll_owed = false;
    write_event("E " + std::to_string(ms_since(record_start)));
}

std::string hex_bytes(const std::string &bytes) {
    // The bytes are read as unsigned, so that one from 128 up still gives indexes 0 to 15.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

bool from_hex(const std::string &hex, std::string &bytes) {
    // A key is 1 to 4 bytes, two digits each.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 8) return false;
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        char *end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long b = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character that is no hex digit, so "4g" ends one short and is
        // refused.
        if (end != pair.c_str() + 2) return false;
        bytes += static_cast<char>(b);
    }
    return true;
}

// The words of a line, split at blanks.
std::vector<std::string> words_of(const std::string &line) {
    std::vector<std::string> words;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (std::size_t at = 0; at < line.size();) {
        if (blank(line[at])) {
            ++at;
            continue;
        }
        const std::size_t from = at;
        while (at < line.size() && !blank(line[at])) ++at;
        words.push_back(line.substr(from, at - from));
    }
    return words;
}

// A count of milliseconds: digits alone, few enough not to overflow.
bool read_ms(const std::string &text, long long &ms) {
    // Fifteen digits stay below 10^15, well within a long long.
    if (text.empty() || text.size() > 15) return false;
    ms = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        ms = ms * 10 + (c - '0');
    }
    return true;
}

// One event line; false when it is not one.
bool parse_event(const std::string &line, Event &e) {
    const std::vector<std::string> words = words_of(line);
    if (words.size() < 2 || words[0].size() != 1 || !read_ms(words[1], e.ms)) return false;
    e.kind = words[0][0];
    if (e.kind == 'E') return words.size() == 2;
    if (e.kind == 'C') {
        if (words.size() != 3) return false;
        const std::string &text = words[2];
        char *end = nullptr;
        e.seconds = std::strtod(text.c_str(), &end);
        // The whole word must be a number within one day; a NaN fails the comparisons too.
        return end == text.c_str() + text.size() && e.seconds >= 0 && e.seconds < 86400;
    }
    if (e.kind != 'K' || words.size() != 4) return false;
    const std::string &screen_hex = words[2];
    if (screen_hex.size() != 8) return false;
    char *end = nullptr;
    e.screen = static_cast<unsigned>(std::strtoul(screen_hex.c_str(), &end, 16));
    return end == screen_hex.c_str() + 8 && from_hex(words[3], e.key);
}

// The whole of a file; false (errno telling why) when it cannot be read.
bool read_whole(const std::string &file, std::string &bytes) {
    std::FILE *in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return false;
    bytes.clear();
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, n);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    const bool read = std::ferror(in) == 0;
    std::fclose(in);
    return read;
}

// The next line of `text` from `at` on, without its line feed; false at the
// end. `ended` tells whether a line feed ended it.
bool next_line(const std::string &text, std::size_t &at, std::string &line, bool &ended) {
    // For "a\nb" the first call gives "a" with ended true, the second "b" with ended false, the
    // third returns false.
    if (at >= text.size()) return false;
    const std::size_t end = text.find('\n', at);
    ended = end != std::string::npos;
    line = text.substr(at, (ended ? end : text.size()) - at);
    at = ended ? end + 1 : text.size();
    return true;
}

// The replay cannot go on: it stops here and says why.
void differ(const std::string &what) {
    // Emptied before the report, so replay_running is already false when the callback runs.
    events.clear();
    std::string report = "the recording " + replay_file + " differs from this game at its key " +
                         std::to_string(keys_replayed + 1) + ": " + what + " (recorded by " +
                         "capitolium " + replay_version + ", this is capitolium " + own_version +
                         ")";
    if (on_replay_difference) on_replay_difference(report);
}

// Waits, showing the screen, until the event's time has come.
void wait_until_due(const Event &e) {
    if (replay_speed <= 0) return;
    // Counted from the start of the replay, so delays do not add up: a key recorded at 3000 ms is
    // due at 1500 ms at speed 2.
    const auto due =
        replay_start +
        std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(static_cast<double>(e.ms) / replay_speed));
    for (;;) {
        if (platform.check_stop) platform.check_stop();
        const double left = std::chrono::duration<double>(due - Clock::now()).count();
        if (left <= 0) return;
        // Waits at most a quarter of a second at a time, so that check_stop is called again during
        // a long pause.
        if (platform.await_input_for) platform.await_input_for(std::min(left, 0.25));
    }
}

} // namespace

bool start_recording(const std::string &file, const std::string &version, std::string &cause) {
    stop_recording();
    out = std::fopen(file.c_str(), "w");
    if (out == nullptr) {
        cause = std::strerror(errno);
        return false;
    }
    record_start = Clock::now();
    empty_poll_owed = false;
    write_event(kHeader);
    write_event("VERSION " + version);
    // write_event has set out to null if either of the two lines could not be written.
    if (out == nullptr) {
        cause = "cannot be written";
        return false;
    }
    return true;
}

bool start_replay(const std::string &file, double speed, const std::string &version,
                  std::string &cause) {
    std::string text;
    if (!read_whole(file, text)) {
        cause = std::strerror(errno);
        return false;
    }
    std::size_t at = 0;
    std::string line;
    bool ended = false;
    if (!next_line(text, at, line, ended) || line != kHeader) {
        cause = "not a recording of this game";
        return false;
    }
    if (!next_line(text, at, line, ended) || line.rfind("VERSION ", 0) != 0 || !ended) {
        cause = "its second line does not name a version";
        return false;
    }
    // Filled apart from events, so a bad line leaves a replay that is already running untouched.
    std::deque<Event> read;
    const std::string recorded_version = line.substr(8);
    for (int n = 3; next_line(text, at, line, ended); ++n) {
        // A game killed while it was recorded may leave a last line unfinished.
        if (!ended) break;
        Event e;
        if (!parse_event(line, e)) {
            cause = "line " + std::to_string(n) + " is not an event of a recording";
            return false;
        }
        read.push_back(e);
    }
    // A file with no events succeeds too, but replay_running is then false at once.
    events = std::move(read);
    replay_version = recorded_version;
    own_version = version;
    replay_file = file;
    replay_speed = speed;
    keys_replayed = 0;
    replay_start = Clock::now();
    return true;
}

// Ends recording and replay together; an empty poll still owed is dropped, not written.
void stop_recording() {
    if (out != nullptr) std::fclose(out);
    out = nullptr;
    empty_poll_owed = false;
    events.clear();
}

bool replay_running() {
    return !events.empty();
}

double replay_sound_pace() {
    // Sounds are shortened but never stretched: speed 4 gives 0.25, speed 0.5 gives 1, and a
    // replay without waits gives 0.
    if (events.empty() || (replay_speed > 0 && replay_speed <= 1)) return 1;
    return replay_speed <= 0 ? 0 : 1 / replay_speed;
}

// False means that the replay has no answer and the key must come from elsewhere; true with an
// empty key is a recorded poll that found none.
bool replayed_poll(std::string &key) {
    if (events.empty()) return false;
    // A copy, because pop_front destroys the front event before its key is handed over.
    const Event e = events.front();
    if (e.kind == 'C') {
        differ("the game waits for a key where the clock was read");
        return false;
    }
    if (e.kind == 'E') {
        events.pop_front();
        key.clear();
        return true;
    }
    // Compared before the wait, so a difference is reported at once and not when the key is due.
    if (e.screen != screen_checksum(screen)) {
        differ("the screen is not the one recorded");
        return false;
    }
    // The event stays in the queue while waiting, so replay_running holds even for the last key.
    wait_until_due(e);
    events.pop_front();
    ++keys_replayed;
    key = e.key;
    return true;
}

void note_poll(const std::string &key) {
    if (out == nullptr) return;
    write_owed_empty_poll();
    if (key.empty()) {
        // Held back until the next call shows whether a wait follows; if one does, note_wait drops
        // it and only the key that ends the wait is recorded.
        empty_poll_owed = true;
        return;
    }
    char screen_hex[16];
    std::snprintf(screen_hex, sizeof screen_hex, "%08x", screen_checksum(screen));
    write_event("K " + std::to_string(ms_since(record_start)) + " " + screen_hex + " " +
                hex_bytes(key));
}

void note_wait() {
    empty_poll_owed = false;
}

double clock_reading() {
    double seconds = 0;
    bool replayed = false;
    if (!events.empty()) {
        if (events.front().kind == 'C') {
            seconds = events.front().seconds;
            events.pop_front();
            replayed = true;
        } else {
            // differ has emptied events, so this reading and all later ones come from the
            // platform.
            differ("the clock is read where the recording has a key");
        }
    }
    if (!replayed && platform.time_of_day) seconds = platform.time_of_day();
    if (out != nullptr) {
        // Written first, to keep the events in the order in which the game asked for them.
        write_owed_empty_poll();
        char text[64];
        // Hexadecimal form loses no bits (1.5 is 0x1.8p+0), so strtod gives back the same double
        // and reseed_from_clock the same state.
        std::snprintf(text, sizeof text, "%a", seconds);
        write_event("C " + std::to_string(ms_since(record_start)) + " " + text);
    }
    return seconds;
}

// Recordings store this value, so changing what is mixed, or its order, makes their keys differ on
// replay.
unsigned screen_checksum(const ScreenModel &model) {
    // FNV-1a over what a player sees.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](unsigned value) {
        // Only the low 8 bits of a value count: 256 mixes like 0.
        h ^= value & 0xFFu;
        h *= 16777619u;
    };
    for (const auto &row : model.cells)
        for (const Cell &c : row) {
            mix(c.code);
            mix(c.fg);
            mix(c.bg);
        }
    mix(static_cast<unsigned>(model.border));
    // The cursor's place counts even while the cursor is hidden.
    mix(static_cast<unsigned>(model.row));
    mix(static_cast<unsigned>(model.col));
    mix(model.cursor_visible ? 1 : 0);
    return h;
}

} // namespace cap
