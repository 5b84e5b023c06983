// SPDX-License-Identifier: MIT
#include "persist/rewrite_in_place.h"

#include "persist/file_access.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace cap {

namespace {

constexpr std::size_t kChunk = 8192;

// The record at the end of a file being rewritten: where its new and old
// bytes lie behind the file's own, their sizes and checksums.
constexpr char kMagic[8] = {'C', 'A', 'P', 'I', 'N', 'P', 'L', 'C'};
constexpr char kPrepared = 'P';
constexpr char kDone = 'D';
constexpr char kBack = 'B'; // a done rewrite being taken back: its new bytes were not whole
constexpr std::size_t kRecordSize = 64;
constexpr std::size_t kStateAt = 8;

struct Record {
    char state = kPrepared;
    std::uint64_t at = 0; // where the new bytes start, then the old ones
    std::uint64_t old_size = 0, new_size = 0;
    std::uint64_t new_sum = 0, old_sum = 0;
};

void put64(std::string &out, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

std::uint64_t get64(const std::string &in, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

// The record's bytes; its own checksum leaves the state out, so that marking
// it done is one byte written.
std::string record_bytes(const Record &r) {
    std::string out(kRecordSize, '\0');
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    out[kStateAt] = r.state;
    put64(out, 16, r.at);
    put64(out, 24, r.old_size);
    put64(out, 32, r.new_size);
    put64(out, 40, r.new_sum);
    put64(out, 48, r.old_sum);
    std::string summed = out.substr(16, 40);
    put64(out, 56, content_checksum(summed));
    return out;
}

bool parse_record(const std::string &in, Record &r) {
    if (in.size() != kRecordSize || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
        return false;
    if (get64(in, 56) != content_checksum(in.substr(16, 40))) return false;
    r.state = in[kStateAt];
    r.at = get64(in, 16);
    r.old_size = get64(in, 24);
    r.new_size = get64(in, 32);
    r.new_sum = get64(in, 40);
    r.old_sum = get64(in, 48);
    return (r.state == kPrepared || r.state == kDone || r.state == kBack) &&
           r.old_size <= kMaxReplacedSize && r.new_size <= kMaxReplacedSize &&
           r.at <= kMaxReplacedSize;
}

bool get_all(int fd, std::string &bytes, off_t at, std::size_t count) {
    bytes.clear();
    char chunk[kChunk];
    while (bytes.size() < count) {
        const std::size_t want = std::min(sizeof chunk, count - bytes.size());
        ssize_t n = ::pread(fd, chunk, want, at + static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// The file written over from its start with `bytes` and cut to their length.
bool write_over(int fd, const std::string &bytes) {
    return write_all(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
           ::fsync(fd) == 0;
}

bool cut_to(int fd, std::uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
}

// A file of the set with the record found at its end, if any.
struct Opened {
    int fd = -1;
    bool has_record = false;
    Record record;
};

Opened open_with_record(const std::string &name) {
    Opened o;
    o.fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (o.fd < 0 || ::fstat(o.fd, &st) != 0 || !S_ISREG(st.st_mode)) return o;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string tail;
    if (size < kRecordSize ||
        !get_all(o.fd, tail, static_cast<off_t>(size - kRecordSize), kRecordSize))
        return o;
    o.has_record = parse_record(tail, o.record) &&
                   o.record.at + o.record.new_size + o.record.old_size + kRecordSize == size;
    return o;
}

// The new or old bytes kept behind a file's own, when they are whole.
bool kept_bytes(const Opened &o, bool new_ones, std::string &bytes) {
    const Record &r = o.record;
    const off_t at = static_cast<off_t>(new_ones ? r.at : r.at + r.new_size);
    return get_all(o.fd, bytes, at, new_ones ? r.new_size : r.old_size) &&
           content_checksum(bytes) == (new_ones ? r.new_sum : r.old_sum);
}

} // namespace

std::uint64_t content_checksum(const std::string &bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string changed_text(const std::vector<std::string> &changed) {
    if (changed.empty()) return "NO FILE HAS BEEN CHANGED.";
    std::string text;
    for (std::size_t i = 0; i < changed.size(); ++i) text += (i ? " AND " : "") + changed[i];
    return text + (changed.size() == 1 ? " HAS" : " HAVE") + " BEEN CHANGED.";
}

InPlaceCopies in_place_copies(const std::string &name) {
    InPlaceCopies copies;
    Opened o = open_with_record(name);
    if (o.fd < 0) return copies;
    copies.record = o.has_record;
    if (o.has_record) {
        copies.done = o.record.state == kDone;
        copies.new_whole = kept_bytes(o, true, copies.new_bytes);
        copies.old_whole = kept_bytes(o, false, copies.old_bytes);
        copies.marked = true;
    } else {
        // A record cut short or damaged: its mark may still be there near the
        // end, and where its figures still fit the file, the copies they name
        // are taken when their own checksums hold (its state is not trusted).
        struct stat st {};
        std::string tail;
        if (::fstat(o.fd, &st) == 0) {
            const auto size = static_cast<std::uint64_t>(st.st_size);
            const std::uint64_t from = size > 2 * kRecordSize ? size - 2 * kRecordSize : 0;
            copies.marked = get_all(o.fd, tail, static_cast<off_t>(from),
                                    static_cast<std::size_t>(size - from)) &&
                            tail.find(std::string(kMagic, sizeof kMagic)) != std::string::npos;
            for (std::uint64_t cut = 0; cut <= 8 && !copies.new_whole && !copies.old_whole; ++cut) {
                if (size + cut < kRecordSize) break;
                const std::uint64_t start = size + cut - kRecordSize;
                std::string r = tail.size() >= size - start
                                    ? tail.substr(tail.size() - (size - start))
                                    : std::string();
                if (r.size() != size - start) continue;
                r.resize(kRecordSize, '\0');
                Record &rec = o.record;
                rec.at = get64(r, 16);
                rec.old_size = get64(r, 24);
                rec.new_size = get64(r, 32);
                rec.new_sum = get64(r, 40);
                rec.old_sum = get64(r, 48);
                if (rec.at > kMaxReplacedSize || rec.old_size > kMaxReplacedSize ||
                    rec.new_size > kMaxReplacedSize ||
                    rec.at + rec.new_size + rec.old_size != start)
                    continue;
                copies.new_whole = kept_bytes(o, true, copies.new_bytes);
                copies.old_whole = kept_bytes(o, false, copies.old_bytes);
                copies.marked = copies.marked || copies.new_whole || copies.old_whole;
            }
            if (!copies.new_whole) copies.new_bytes.clear();
            if (!copies.old_whole) copies.old_bytes.clear();
        }
    }
    ::close(o.fd);
    return copies;
}

namespace {

// The files of a set being rewritten in place, open, with their old bytes.
struct OpenSet {
    std::vector<int> fds;
    std::vector<std::string> olds;
    void close_all() const {
        for (int fd : fds) ::close(fd);
    }
};

// Opens every file of the set and reads its old bytes; false, with every file
// closed and out saying which could not be, when one is not a plain file the
// game may write.
bool open_set(const std::vector<FileContents> &files, int create_error, OpenSet &set,
              WriteOutcome &out) {
    for (const auto &f : files) {
        int fd = ::open(f.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st {};
        std::string old;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::size_t>(st.st_size) > kMaxReplacedSize ||
            !get_all(fd, old, 0, static_cast<std::size_t>(st.st_size))) {
            if (fd >= 0) ::close(fd);
            set.close_all();
            out.file = f.name;
            out.cause = "CANNOT WRITE: " + cause_text(create_error);
            return false;
        }
        set.fds.push_back(fd);
        set.olds.push_back(old);
    }
    return true;
}

// A failed write of the file named, for errno (else EIO), with what changed;
// every file closed.
WriteOutcome failed_write(const std::string &name, const OpenSet &set,
                          const std::vector<std::string> &changed) {
    const int cause = errno ? errno : EIO;
    set.close_all();
    WriteOutcome out;
    out.file = name;
    out.cause = "WRITE FAILED: " + cause_text(cause);
    out.changed = changed_text(changed);
    return out;
}

// One file: written over whole, or its old bytes put back.
WriteOutcome rewrite_one(const FileContents &file, const OpenSet &set) {
    if (write_over(set.fds[0], file.bytes)) {
        set.close_all();
        WriteOutcome out;
        out.changed = changed_text({});
        out.written = true;
        return out;
    }
    const int cause = errno;
    const bool back = write_over(set.fds[0], set.olds[0]);
    errno = cause;
    return failed_write(file.name, set,
                        back ? std::vector<std::string>{} : std::vector<std::string>{file.name});
}

// The first `count` files cut back to their old bytes: the names of those
// that could not be.
std::vector<std::string> put_back(const std::vector<FileContents> &files, const OpenSet &set,
                                  std::size_t count) {
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < count; ++i)
        if (!cut_to(set.fds[i], set.olds[i].size())) changed.push_back(files[i].name);
    return changed;
}

// The new and old bytes of every file kept behind its own, with a record;
// the failure, the files put back, when one could not be.
std::optional<WriteOutcome> keep_copies(const std::vector<FileContents> &files, const OpenSet &set,
                                        std::vector<Record> &records) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        Record &r = records[i];
        r.at = std::max(set.olds[i].size(), files[i].bytes.size());
        r.old_size = set.olds[i].size();
        r.new_size = files[i].bytes.size();
        r.new_sum = content_checksum(files[i].bytes);
        r.old_sum = content_checksum(set.olds[i]);
        const std::string kept = files[i].bytes + set.olds[i] + record_bytes(r);
        if (!write_all(set.fds[i], kept, static_cast<long long>(r.at)) ||
            ::fsync(set.fds[i]) != 0) {
            const int cause = errno;
            const auto changed = put_back(files, set, i + 1);
            errno = cause;
            return failed_write(files[i].name, set, changed);
        }
    }
    return std::nullopt;
}

// Each file written over (the first one last), then each cut to its new
// length, which removes its record (the first one's last); the failure when
// one could not be, the records left for the next start to finish.
std::optional<WriteOutcome> write_over_set(const std::vector<FileContents> &files,
                                           const OpenSet &set) {
    for (int cutting = 0; cutting < 2; ++cutting) {
        for (std::size_t k = files.size(); k-- > 0;) {
            const bool ok =
                cutting ? cut_to(set.fds[k], files[k].bytes.size())
                        : write_all(set.fds[k], files[k].bytes, 0) && ::fsync(set.fds[k]) == 0;
            if (ok) continue;
            std::vector<std::string> changed;
            for (const auto &f : files) changed.push_back(f.name);
            WriteOutcome out = failed_write(files[k].name, set, changed);
            out.changed += " THE NEXT START COMPLETES THE SAVE.";
            return out;
        }
    }
    return std::nullopt;
}

} // namespace

WriteOutcome rewrite_in_place(const std::vector<FileContents> &files, int create_error) {
    WriteOutcome out;
    out.changed = changed_text({});
    OpenSet set;
    if (!open_set(files, create_error, set, out)) return out;
    if (files.size() == 1) return rewrite_one(files[0], set);

    std::vector<Record> records(files.size());
    if (auto stopped = keep_copies(files, set, records)) return *stopped;
    // Done: from here on the new files are what a repair finishes.
    const auto mark = static_cast<long long>(records[0].at + records[0].new_size +
                                             records[0].old_size + kStateAt);
    if (!write_all(set.fds[0], std::string(1, kDone), mark) || ::fsync(set.fds[0]) != 0) {
        const int cause = errno;
        const auto changed = put_back(files, set, files.size());
        errno = cause;
        return failed_write(files[0].name, set, changed);
    }
    if (auto stopped = write_over_set(files, set)) return *stopped;
    set.close_all();
    out.written = true;
    return out;
}

} // namespace cap
