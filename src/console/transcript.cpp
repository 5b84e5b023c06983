// SPDX-License-Identifier: MIT
#include "console/transcript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/narration.h"
#include "console/screen.h"

namespace cap {

namespace {

std::FILE *out = nullptr;
Narrator narrator;
std::string open_prompt; // the prompt last said, written when it is left

void write_line_out(const std::string &line) {
    if (out == nullptr) return;
    // Flushed line by line: a game that is killed keeps its transcript.
    if (std::fputs(line.c_str(), out) < 0 || std::fputc('\n', out) < 0 || std::fflush(out) != 0) {
        std::fclose(out);
        out = nullptr;
    }
}

// The prompt grew or shrank at its end: typing, not a new question.
bool typed_behind(const std::string &prompt) {
    auto starts_with = [](const std::string &s, const std::string &part) {
        return s.compare(0, part.size(), part) == 0;
    };
    return starts_with(prompt, open_prompt) || starts_with(open_prompt, prompt);
}

void close_open_prompt() {
    if (!open_prompt.empty()) write_line_out(open_prompt);
    open_prompt.clear();
}

} // namespace

bool start_transcript(const std::string &file, std::string &cause) {
    stop_transcript();
    out = std::fopen(file.c_str(), "w");
    if (out == nullptr) {
        cause = std::strerror(errno);
        return false;
    }
    narrator = Narrator{};
    return true;
}

void transcript_at_wait() {
    if (out == nullptr) return;
    const Narration n = narrator.at_wait(screen);
    if (!n.changed) return;
    if (n.only_prompt_changed && typed_behind(n.prompt)) {
        open_prompt = n.prompt; // typing: the answer grows behind its prompt
        return;
    }
    close_open_prompt();
    for (const auto &line : n.lines) write_line_out(line);
    open_prompt = n.prompt;
}

void stop_transcript() {
    close_open_prompt();
    if (out != nullptr) std::fclose(out);
    out = nullptr;
}

} // namespace cap
