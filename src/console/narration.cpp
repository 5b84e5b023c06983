// SPDX-License-Identifier: MIT
#include "console/narration.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/glyphs.h"
#include "platform/utf8.h"

namespace cap {

namespace {

// Box and line drawing (179 to 218) and the blocks and shades: shapes, not words.
bool is_shape(std::uint8_t code) {
    return (code >= 176 && code <= 223) || code == 254 || code == 0 || code == 255;
}

// Characters the game repeats to draw lines, leaders and frames.
bool is_decoration(char c) {
    return c != '\0' && std::strchr("-_.$*=+#~", c) != nullptr;
}

const DrawnFigures *figures_on(const ScreenModel &model, int row) {
    for (const auto &f : model.figures)
        if (row >= f.first_row && row <= f.last_row) return &f;
    return nullptr;
}

// The lines a row gives: its words, or a drawing's figures on the drawing's
// first row and nothing on the rest of it.
std::vector<std::string> spoken_row(const ScreenModel &model, int row) {
    if (const DrawnFigures *f = figures_on(model, row))
        return row == f->first_row ? f->lines : std::vector<std::string>{};
    return {row_words(model, row)};
}

bool is_blank(const std::vector<std::string> &spoken) {
    return std::all_of(spoken.begin(), spoken.end(),
                       [](const std::string &s) { return s.empty(); });
}

// Runs of blank lines as one, none at either end.
void tidy_blank_lines(std::vector<std::string> &lines) {
    std::vector<std::string> out;
    for (auto &line : lines) {
        if (line.empty() && (out.empty() || out.back().empty())) continue;
        out.push_back(std::move(line));
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    lines = std::move(out);
}

} // namespace

std::string row_words(const ScreenModel &model, int row) {
    // Codes first, so that runs of decoration are found before the blanks go.
    std::array<std::uint8_t, kCols> codes{};
    for (int c = 0; c < kCols; ++c) {
        const std::uint8_t code = model.at(row, c + 1).code;
        codes[c] = is_shape(code) ? ' ' : code;
    }
    for (int c = 0; c < kCols;) {
        int end = c;
        while (end < kCols && codes[end] == codes[c]) ++end;
        if (end - c >= 3 && is_decoration(static_cast<char>(codes[c])))
            std::fill(codes.begin() + c, codes.begin() + end, ' ');
        c = end;
    }
    std::string out;
    int blanks = 0;
    for (std::uint8_t code : codes) {
        if (code == ' ') {
            ++blanks;
            continue;
        }
        if (!out.empty()) out.append(std::min(blanks, 2), ' ');
        blanks = 0;
        append_utf8(out, cp437_to_unicode(code));
    }
    return out;
}

std::vector<std::string> whole_screen(const ScreenModel &model) {
    std::vector<std::string> lines;
    for (int r = 1; r <= kRows; ++r) {
        auto spoken = spoken_row(model, r);
        if (is_blank(spoken)) spoken = {""};
        lines.insert(lines.end(), spoken.begin(), spoken.end());
    }
    tidy_blank_lines(lines);
    return lines;
}

void Narrator::reset() {
    *this = Narrator{};
}

void Narrator::observe(const ScreenModel &model) {
    if (!started_) {
        // Before the first wait nothing has been said: every row is news.
        for (auto &s : said_) s = {"\n"};
        started_ = true;
    }
    for (int r = 1; r <= kRows; ++r) {
        auto spoken = spoken_row(model, r);
        auto &heard = heard_[r - 1];
        const Spoken &last = heard.empty() ? said_[r - 1] : heard.back();
        if (spoken != last) heard.push_back(std::move(spoken));
    }
}

Narration Narrator::at_wait(const ScreenModel &model) {
    observe(model);
    Narration n;

    // The prompt is on the cursor's row. Where the cursor waits on a blank
    // row, it is the new question nearest to it, else the nearest new text.
    auto has_words = [&](int r) {
        return r >= 1 && r <= kRows && !figures_on(model, r) && !row_words(model, r).empty();
    };
    auto nearest_new = [&](bool question) {
        int best = 0;
        for (int r = 1; r <= kRows; ++r) {
            if (heard_[r - 1].empty() || !has_words(r)) continue;
            if (question && row_words(model, r).back() != '?') continue;
            if (best == 0 || std::abs(r - model.row) <= std::abs(best - model.row)) best = r;
        }
        return best;
    };
    int prompt = has_words(model.row) ? model.row : nearest_new(true);
    if (prompt == 0) prompt = nearest_new(false);
    if (prompt == 0 && has_words(prompt_row_)) prompt = prompt_row_;
    prompt_row_ = prompt;

    int rows_changed = 0;
    for (int r = 1; r <= kRows; ++r) {
        auto &heard = heard_[r - 1];
        if (heard.empty() || r == prompt) {
            // An unchanged row still parts what is above it from what is below.
            if (r != prompt) n.lines.emplace_back();
            if (!heard.empty()) ++rows_changed;
            continue;
        }
        ++rows_changed;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (std::find(heard.begin(), heard.begin() + static_cast<long>(i), heard[i]) !=
                heard.begin() + static_cast<long>(i))
                continue; // shown again (flashing): said once
            n.lines.insert(n.lines.end(), heard[i].begin(), heard[i].end());
        }
    }
    tidy_blank_lines(n.lines);
    if (!n.lines.empty() && n.lines.front().empty()) n.lines.erase(n.lines.begin());

    if (prompt != 0) {
        n.prompt = row_words(model, prompt);
        if (model.row == prompt) {
            int last = 0;
            for (int c = 1; c <= kCols; ++c)
                if (!is_shape(model.at(prompt, c).code) && model.at(prompt, c).code != ' ')
                    last = c;
            n.prompt_gap = model.col > last + 1;
        }
    }
    n.changed = rows_changed > 0;
    n.only_prompt_changed =
        rows_changed == 1 && prompt != 0 && !heard_[prompt - 1].empty() && n.lines.empty();

    for (int r = 1; r <= kRows; ++r) {
        said_[r - 1] = spoken_row(model, r);
        heard_[r - 1].clear();
    }
    return n;
}

} // namespace cap
