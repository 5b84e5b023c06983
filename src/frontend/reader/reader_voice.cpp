// SPDX-License-Identifier: MIT
#include "frontend/reader/reader_voice.h"

#include <cstdlib>

#include "platform/glyphs.h"
#include "platform/utf8.h"

namespace cap {

namespace {

// compare clips its range to the length of s, so an s shorter than part is simply unequal, and an
// empty part matches anything.
bool starts_with(const std::string &s, const std::string &part) {
    return s.compare(0, part.size(), part) == 0;
}

} // namespace

int reader_width(int terminal_columns, const char *columns_variable) {
    if (terminal_columns > 0) return terminal_columns;
    if (columns_variable != nullptr) {
        char *end = nullptr;
        const long n = std::strtol(columns_variable, &end, 10);
        // The whole variable must be a number: "80x25" stops at the x and is refused, and a value
        // too big for long comes back as LONG_MAX, which the upper limit refuses.
        if (end != columns_variable && *end == '\0' && n > 0 && n <= 1000)
            return static_cast<int>(n);
    }
    return 80;
}

std::string ReaderVoice::text(const std::string &utf8_text) const {
    if (utf8_) return utf8_text;
    std::string out;
    for (std::size_t at = 0; at < utf8_text.size();) {
        const std::size_t from = at;
        const char32_t c = next_code_point(utf8_text, at);
        // Without this step a byte that next_code_point leaves in place would hold the loop here
        // for ever.
        if (at == from) ++at; // a byte that starts nothing
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c == 0x2212) { // the minus sign
            out += '-';
            continue;
        }
        // A malformed byte and a character outside code page 437 both end as '?'.
        const int code = c == kNoCharacter ? -1 : unicode_to_cp437(c);
        out += code < 0 ? '?' : cp437_to_ascii(static_cast<std::uint8_t>(code));
    }
    return out;
}

// Ends an open line, writes the lines cut to the width, then the prompt: all
// of it but its last piece as lines, the last piece open behind it.
std::string ReaderVoice::lines_then_prompt(const std::vector<std::string> &lines, int width) {
    std::string out;
    if (line_open_) out += '\n';
    for (const auto &line : lines) {
        if (line.empty()) {
            out += '\n';
            continue;
        }
        for (const auto &piece : wrap_line(text(line), width)) out += piece + '\n';
    }
    shown_.clear();
    if (!prompt_.empty()) {
        const auto pieces = wrap_line(text(prompt_), width);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) out += pieces[i] + '\n';
        shown_ = pieces.back() + (prompt_gap_ ? " " : "");
        out += shown_;
    }
    // With no prompt nothing stays open, so the next output starts without a newline.
    line_open_ = !shown_.empty();
    return out;
}

std::string ReaderVoice::speak(const Narration &n, int width) {
    const std::string took = taken_back_words(n);
    if (!n.changed && took.empty()) return "";
    // Taken before prompt_ is replaced, and converted as the new prompt is, so that the two
    // compare in the form written out.
    const std::string before = text(prompt_);
    prompt_ = n.prompt;
    prompt_gap_ = n.prompt_gap;
    if (!took.empty()) return lines_then_prompt({took}, width);

    const std::string now = text(prompt_);
    if (n.only_prompt_changed && line_open_ && starts_with(now, before) && !n.typed.empty()) {
        // Typing: only what was added at the end of the prompt line.
        std::string added = now.substr(before.size());
        // The gap is already on the terminal: after "Amount?" shown as "Amount? ", the new prompt
        // "Amount? 5" adds " 5", of which only "5" is written.
        if (!shown_.empty() && shown_.back() == ' ' && !added.empty() && added[0] == ' ')
            added.erase(0, 1);
        shown_ += added;
        return added;
    }
    return lines_then_prompt(n.lines, width);
}

std::string ReaderVoice::again(std::vector<std::string> lines, int width) {
    // lines_then_prompt writes the prompt itself, so keeping it here would say it twice.
    if (!lines.empty() && !prompt_.empty() && lines.back() == prompt_) lines.pop_back();
    return lines_then_prompt(lines, width);
}

// Clearing the flag makes a second call return nothing.
std::string ReaderVoice::finish() {
    if (!line_open_) return "";
    line_open_ = false;
    return "\n";
}

} // namespace cap
