// SPDX-License-Identifier: MIT
#include "console/recording.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>

#include "platform/services.h"

namespace cap {

void (*on_replay_difference)(const std::string &report) = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

const char *const kHeader = "CAPITOLIUM RECORDING 1";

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
double replay_speed = 1;
std::string replay_version, own_version, replay_file;
long long keys_replayed = 0;

long long ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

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
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

bool from_hex(const std::string &hex, std::string &bytes) {
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 8) return false;
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        char *end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long b = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return false;
        bytes += static_cast<char>(b);
    }
    return true;
}

// One event line; false when it is not one.
bool parse_event(const std::string &line, Event &e) {
    std::istringstream in(line);
    std::string kind, rest;
    if (!(in >> kind >> e.ms) || kind.size() != 1 || e.ms < 0) return false;
    e.kind = kind[0];
    if (e.kind == 'E') return !(in >> rest);
    if (e.kind == 'C') {
        std::string text;
        if (!(in >> text) || (in >> rest)) return false;
        char *end = nullptr;
        e.seconds = std::strtod(text.c_str(), &end);
        return end == text.c_str() + text.size() && e.seconds >= 0 && e.seconds < 86400;
    }
    if (e.kind != 'K') return false;
    std::string screen_hex, key_hex;
    if (!(in >> screen_hex >> key_hex) || (in >> rest) || screen_hex.size() != 8) return false;
    char *end = nullptr;
    e.screen = static_cast<unsigned>(std::strtoul(screen_hex.c_str(), &end, 16));
    return end == screen_hex.c_str() + 8 && from_hex(key_hex, e.key);
}

// The replay cannot go on: it stops here and says why.
void differ(const std::string &what) {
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
    const auto due =
        replay_start +
        std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(static_cast<double>(e.ms) / replay_speed));
    for (;;) {
        if (platform.check_stop) platform.check_stop();
        const double left = std::chrono::duration<double>(due - Clock::now()).count();
        if (left <= 0) return;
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
    if (out == nullptr) {
        cause = "cannot be written";
        return false;
    }
    return true;
}

bool start_replay(const std::string &file, double speed, const std::string &version,
                  std::string &cause) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        cause = std::strerror(errno);
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        cause = "not a recording of this game";
        return false;
    }
    if (!std::getline(in, line) || line.rfind("VERSION ", 0) != 0 || in.eof()) {
        cause = "its second line does not name a version";
        return false;
    }
    std::deque<Event> read;
    const std::string recorded_version = line.substr(8);
    for (int n = 3; std::getline(in, line); ++n) {
        // A game killed while it was recorded may leave a last line unfinished.
        if (in.eof()) break;
        Event e;
        if (!parse_event(line, e)) {
            cause = "line " + std::to_string(n) + " is not an event of a recording";
            return false;
        }
        read.push_back(e);
    }
    events = std::move(read);
    replay_version = recorded_version;
    own_version = version;
    replay_file = file;
    replay_speed = speed;
    keys_replayed = 0;
    replay_start = Clock::now();
    return true;
}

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
    if (events.empty() || (replay_speed > 0 && replay_speed <= 1)) return 1;
    return replay_speed <= 0 ? 0 : 1 / replay_speed;
}

bool replayed_poll(std::string &key) {
    if (events.empty()) return false;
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
    if (e.screen != screen_checksum(screen)) {
        differ("the screen is not the one recorded");
        return false;
    }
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
            differ("the clock is read where the recording has a key");
        }
    }
    if (!replayed && platform.time_of_day) seconds = platform.time_of_day();
    if (out != nullptr) {
        write_owed_empty_poll();
        char text[64];
        std::snprintf(text, sizeof text, "%a", seconds);
        write_event("C " + std::to_string(ms_since(record_start)) + " " + text);
    }
    return seconds;
}

unsigned screen_checksum(const ScreenModel &model) {
    // FNV-1a over what a player sees.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](unsigned value) {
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
    mix(static_cast<unsigned>(model.row));
    mix(static_cast<unsigned>(model.col));
    mix(model.cursor_visible ? 1 : 0);
    return h;
}

} // namespace cap
