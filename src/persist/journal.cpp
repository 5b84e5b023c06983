// SPDX-License-Identifier: MIT
#include "persist/journal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "persist/replace_files.h"
#include "persist/rewrite_in_place.h"

namespace cap {

namespace {

// Turns the journal of a replacement into text and back: a heading, one tab-separated line for
// each entry, and an END line whose checksum covers all the text before it. The writer and the
// parser must agree on this layout to the byte, as the parser rebuilds the END line and compares
// it whole. Names read back count only once they match the caller's files and the naming rule for
// side files.
const std::string kJournalHead = "CAPITOLIUM REPLACES";

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::vector<std::string> split(const std::string &text, char by) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    for (;;) {
        auto next = text.find(by, pos);
        parts.push_back(text.substr(pos, next == std::string::npos ? next : next - pos));
        if (next == std::string::npos) return parts;
        pos = next + 1;
    }
}

bool all_digits(const std::string &text, std::size_t from, std::size_t to) {
    // An empty run is no number, so a name that stops at its dash, such as ".tmp12-", is refused.
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

} // namespace

std::string base_of(const std::string &name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string in_folder(const std::string &folder, const std::string &base) {
    return folder == "." ? base : folder + "/" + base;
}

std::string journal_text(const std::vector<JournalEntry> &entries) {
    std::string text = kJournalHead + "\n";
    for (const JournalEntry &e : entries)
        text += e.target + "\t" + e.temp + "\t" + e.backup + "\t" + std::to_string(e.size) + "\t" +
                hex(e.sum) + "\n";
    return text + "END\t" + hex(content_checksum(text)) + "\n";
}

bool is_ours(const std::string &entry, const std::string &base, const std::string &mark) {
    const std::string prefix = base + mark;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return false;
    const auto dash = entry.find('-', prefix.size());
    if (dash == std::string::npos) return all_digits(entry, prefix.size(), entry.size());
    return all_digits(entry, prefix.size(), dash) && all_digits(entry, dash + 1, entry.size());
}

bool parse_journal(const std::string &text, const std::vector<std::string> &names,
                   std::vector<JournalEntry> &entries) {
    // A refusal in the loop leaves the entries read so far, so they count only on true; gather
    // clears them otherwise.
    entries.clear();
    auto end = text.rfind("END\t");
    if (end == std::string::npos || text.compare(0, kJournalHead.size() + 1, kJournalHead + "\n"))
        return false;
    // The comparison runs to the end of the text, so bytes after the END line refuse the journal
    // too.
    if (text.substr(end) != "END\t" + hex(content_checksum(text.substr(0, end))) + "\n")
        return false;
    const auto lines =
        split(text.substr(kJournalHead.size() + 1, end - kJournalHead.size() - 1), '\n');
    // Each entry ends in a newline, so split gives an empty last part, which is skipped: two
    // entries make three parts.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto f = split(lines[i], '\t');
        if (f.size() != 5) return false;
        JournalEntry e{f[0], f[1], f[2], 0, 0};
        bool named = false;
        for (const auto &n : names) named = named || base_of(n) == e.target;
        if (!named || !is_ours(e.temp, e.target, kTempMark) ||
            (e.backup != kNoFile && !is_ours(e.backup, e.target, kBackupMark)))
            return false;
        char *stop = nullptr;
        e.size = std::strtoull(f[3].c_str(), &stop, 10);
        if (f[3].empty() || *stop != '\0' || e.size > kMaxReplacedSize) return false;
        e.sum = std::strtoull(f[4].c_str(), &stop, 16);
        // A sum has exactly the sixteen digits hex pads it to, so 255 is stored as
        // 00000000000000ff and a bare "ff" is refused.
        if (f[4].size() != 16 || *stop != '\0') return false;
        entries.push_back(e);
    }
    return !entries.empty();
}

} // namespace cap
