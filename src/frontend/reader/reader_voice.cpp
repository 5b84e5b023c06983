// SPDX-License-Identifier: MIT
#include "frontend/reader/reader_voice.h"

#include "platform/glyphs.h"
#include "platform/utf8.h"

namespace cap {

namespace {

// Turns a narration into the bytes to write, keeping in shown_ and line_open_ what the terminal's
// last line holds. While only the prompt changes by typing or erasing, speak() edits that line in
// place; otherwise it ends the line and writes the new lines and prompt. finish() closes a line
// still open.
std::size_t characters(const std::string &s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

std::string ReaderVoice::text(const std::string &utf8_text) const {
    if (utf8_) return utf8_text;
    std::string out;
    for (std::size_t at = 0; at < utf8_text.size();) {
        const std::size_t from = at;
        const char32_t c = next_code_point(utf8_text, at);
        // Without this step a byte that cannot be decoded would hold the loop here for ever.
        if (at == from) ++at; // a byte that starts nothing
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const int code = c == kNoCharacter ? -1 : unicode_to_cp437(c);
        out += code < 0 ? '?' : cp437_to_ascii(static_cast<std::uint8_t>(code));
    }
    return out;
}

std::string ReaderVoice::speak(const Narration &n) {
    if (!n.changed) return "";
    const std::string prompt = text(n.prompt) + (n.prompt_gap ? " " : "");
    std::string out;
    auto starts_with = [](const std::string &s, const std::string &part) {
        return s.compare(0, part.size(), part) == 0;
    };
    // Trailing blanks are left out of the comparison, so a gap that comes or goes after the prompt
    // still counts as typing.
    const std::string shown_words = shown_.substr(0, shown_.find_last_not_of(' ') + 1);
    const std::string words = prompt.substr(0, prompt.find_last_not_of(' ') + 1);
    const bool typing = starts_with(words, shown_words) || starts_with(shown_words, words);
    if (n.only_prompt_changed && line_open_ && typing) {
        // Typing: only what changed at the end of the prompt line.
        std::size_t same = 0;
        while (same < shown_.size() && same < prompt.size() && shown_[same] == prompt[same]) ++same;
        // Back to the start of a character: if é (C3 A9) becomes è (C3 A8), the match ends between
        // the bytes, and both must be rewritten.
        while (same > 0 && same < prompt.size() &&
               (static_cast<unsigned char>(prompt[same]) & 0xC0) == 0x80)
            --same;
        // One step back per character, not per byte: from "Name? JO" to "Name? J" writes one "\b
        // \b".
        for (std::size_t i = characters(shown_.substr(same)); i > 0; --i) out += "\b \b";
        out += prompt.substr(same);
        shown_ = prompt;
        return out;
    }
    if (line_open_) out += '\n';
    for (const auto &line : n.lines) out += text(line) + '\n';
    out += prompt;
    shown_ = prompt;
    // With an empty prompt the cursor already stands on a fresh line, so the next narration needs
    // no newline first.
    line_open_ = !prompt.empty();
    return out;
}

std::string ReaderVoice::finish() {
    if (!line_open_) return "";
    line_open_ = false;
    return "\n";
}

} // namespace cap
