// SPDX-License-Identifier: MIT
#include "console/narration.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

// The parts of a line that the screen sets apart with two blanks or more.
std::vector<std::string> fields(const std::string &line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t gap = line.find("  ", at);
        const std::size_t end = gap == std::string::npos ? line.size() : gap;
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end == line.size() ? end : line.find_first_not_of(' ', end);
        if (at == std::string::npos) break;
    }
    return out;
}

std::string joined(const std::vector<std::string> &parts, const char *between) {
    std::string out;
    for (const auto &p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

// A row that shows the same words twice or more (a warning on both sides, a
// banner of cheers) says them once; figures may well repeat.
std::string without_repeats(const std::string &line) {
    const auto parts = fields(line);
    std::vector<std::string> kept;
    for (const auto &p : parts) {
        const bool words =
            std::none_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (words && std::find(kept.begin(), kept.end(), p) != kept.end()) continue;
        kept.push_back(p);
    }
    return kept.size() == parts.size() ? line : joined(kept, "  ");
}

int first_column(const ScreenModel &model, int row) {
    for (int c = 1; c <= kCols; ++c) {
        const std::uint8_t code = model.at(row, c).code;
        if (code != ' ' && !is_shape(code)) return c;
    }
    return 0;
}

// A row of prose that the screen broke off: long, and not ended as a sentence is.
bool runs_on(const std::string &words) {
    return words.size() >= 45 && std::strchr(".!?:", words.back()) == nullptr;
}

// A holding's line without its item number (and the number alone).
std::string holding_without_number(const std::string &line, std::string *number) {
    std::size_t at = line.rfind("ITEM ", 0) == 0 ? 5 : 0;
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) return line;
    const std::size_t end = line.find(' ', at);
    const std::size_t rest = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    if (rest == std::string::npos) return line;
    if (number) *number = line.substr(at, end - at);
    return line.substr(rest);
}

bool starts_with(const std::string &s, const std::string &part) {
    return s.compare(0, part.size(), part) == 0;
}

std::string trimmed(const std::string &s) {
    const std::size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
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

namespace {

// A letter, digit or underscore: what words are made of.
bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_figure_char(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

bool is_white(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether `words` stand at `at` as a word of their own: no letter or digit just
// before them, and (unless they end in a mark) none just after.
bool words_at(const std::string &s, std::size_t at, std::string_view words) {
    if (s.compare(at, words.size(), words) != 0) return false;
    if (at > 0 && is_word_char(s[at - 1])) return false;
    const std::size_t end = at + words.size();
    return !is_word_char(words.back()) || end == s.size() || !is_word_char(s[end]);
}

// Every place where `words` stand as a word of their own, said as `said`.
std::string with_words_said(const std::string &s, std::string_view words, std::string_view said) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = s.find(words, at)) != std::string::npos;) {
        const bool whole = words_at(s, found, words);
        out.append(s, at, found - at);
        if (whole) out += said;
        at = whole ? found + words.size() : found;
        if (!whole) out += s[at++];
    }
    out.append(s, at);
    return out;
}

// The risk's four figures ("RISK: 59 UP 2 AP 5 DWN 74 DEP") said as chances.
std::string with_risk_said(const std::string &s) {
    static constexpr std::string_view kRisk = "RISK:";
    static constexpr std::string_view kLabels[] = {"UP", "AP", "DWN", "DEP"};
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = s.find(kRisk, at)) != std::string::npos;) {
        std::size_t p = found + kRisk.size();
        // One blank or more, passed.
        auto blanks = [&] {
            const std::size_t from = p;
            while (p < s.size() && s[p] == ' ') ++p;
            return p > from;
        };
        std::string figures[4];
        bool whole = words_at(s, found, kRisk);
        for (int i = 0; whole && i < 4; ++i) {
            whole = blanks();
            const std::size_t from = p;
            while (whole && p < s.size() && !is_white(s[p])) ++p;
            figures[i] = s.substr(from, p - from);
            whole = whole && !figures[i].empty() && blanks() && words_at(s, p, kLabels[i]);
            p += kLabels[i].size();
        }
        out.append(s, at, found - at);
        if (!whole) {
            out += s[found];
            at = found + 1;
            continue;
        }
        out += "RISK: " + figures[0] + "% CHANCE OF " + figures[1] + "% UP, " + figures[2] +
               "% CHANCE OF " + figures[3] + "% DOWN";
        at = p;
    }
    out.append(s, at);
    return out;
}

// No blanks between a figure and its "%".
std::string with_percents_glued(const std::string &s) {
    std::string out;
    for (std::size_t at = 0; at < s.size(); ++at) {
        out += s[at];
        if (!is_figure_char(s[at])) continue;
        const std::size_t next = s.find_first_not_of(' ', at + 1);
        if (next != std::string::npos && next > at + 1 && s[next] == '%') at = next - 1;
    }
    return out;
}

// A "$" glued to its amount, with the amount's sign in front: "$ -41" is "-$41".
std::string with_dollars_glued(const std::string &s) {
    std::string out;
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (s[at] != '$') {
            out += s[at];
            continue;
        }
        std::size_t p = at + 1;
        while (p < s.size() && s[p] == ' ') ++p;
        const char sign = p < s.size() && (s[p] == '+' || s[p] == '-') ? s[p] : '\0';
        if (sign != '\0')
            for (++p; p < s.size() && s[p] == ' ';) ++p;
        if (p < s.size() && is_figure_char(s[p])) {
            if (sign != '\0') out += sign;
            at = p - 1; // the figure follows
        }
        out += '$';
    }
    return out;
}

// A minus sign that speech says, U+2212 rather than the hyphen: in front of a
// figure or its "$", at the start or after a blank or "(".
std::string with_minus_signs(const std::string &s) {
    std::string out;
    for (std::size_t at = 0; at < s.size(); ++at) {
        const bool minus = s[at] == '-' && at + 1 < s.size() &&
                           (is_figure_char(s[at + 1]) || s[at + 1] == '$') &&
                           (at == 0 || s[at - 1] == ' ' || s[at - 1] == '(');
        if (minus)
            out += "\xE2\x88\x92";
        else
            out += s[at];
    }
    return out;
}

} // namespace

std::string spoken_words(const std::string &screen_words) {
    static constexpr std::pair<std::string_view, std::string_view> kAbbreviations[] = {
        {"ECON CLMT:", "ECONOMIC CLIMATE:"},
        {"CERT:", "CERTAINTY:"},
        {"MNY MKT:", "MONEY MARKET:"},
        {"STKS/BNDS", "STOCKS AND BONDS"},
        {"OIL/GAS", "OIL AND GAS"},
        {"MKT VAL", "MARKET VALUE"},
        {"PRICE PD", "PRICE PAID"},
        {"NCF", "NET CASH FLOW"},
        {"LIQ", "LIQUIDITY"},
    };
    // The risk's figures before its labels' words alone; each step reads the
    // words the one before it left.
    static constexpr std::pair<std::string_view, std::string_view> kRiskWords[] = {
        {"DWN", "DOWN"},
        {"AP", "APPRECIATION"},
        {"DEP", "DEPRECIATION"},
    };
    std::string out = screen_words;
    for (const auto &[words, said] : kAbbreviations) out = with_words_said(out, words, said);
    out = with_risk_said(out);
    for (const auto &[words, said] : kRiskWords) out = with_words_said(out, words, said);
    return with_minus_signs(with_dollars_glued(with_percents_glued(out)));
}

namespace {

// Characters, not bytes: a UTF-8 continuation byte adds none.
int char_length(const std::string &s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return static_cast<int>(n);
}

// A word of a line with the blanks that came before it.
struct GappedWord {
    std::string gap, text;
};

// The words of a line, each with the blanks that came before it; a figure's
// "$", "%" and ")" are one word with it.
std::vector<GappedWord> glued_words(const std::string &line) {
    std::vector<GappedWord> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        GappedWord w{line.substr(at, start - at), line.substr(start, end - start)};
        const bool glued_to_last =
            !words.empty() && (w.text[0] == '%' || w.text[0] == ')' || words.back().text == "$" ||
                               words.back().text.ends_with(" $"));
        if (glued_to_last && w.gap.size() == 1)
            words.back().text += w.gap + w.text;
        else
            words.push_back(std::move(w));
        at = end;
    }
    return words;
}

// A word longer than the line, cut where it must be (on a character): the
// whole pieces go to out, the last, no longer than width, stays in text.
void cut_long_word(std::string &text, int width, std::vector<std::string> &out) {
    while (char_length(text) > width) {
        std::size_t cut = 0;
        for (int n = 0; n < width && cut < text.size();) {
            ++cut;
            while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                ++cut;
            ++n;
        }
        out.push_back(text.substr(0, cut));
        text.erase(0, cut);
    }
}

} // namespace

std::vector<std::string> wrap_line(const std::string &line, int width) {
    width = std::max(width, 8);
    if (char_length(line) <= width) return {line};

    std::vector<std::string> out;
    std::string current;
    for (GappedWord &w : glued_words(line)) {
        if (!current.empty() &&
            char_length(current) + char_length(w.gap) + char_length(w.text) <= width) {
            current += w.gap + w.text;
            continue;
        }
        // Rather between two fields (a label with its figure stays whole).
        const std::size_t gap = current.rfind("  ");
        if (gap != std::string::npos && char_length(current.substr(0, gap)) >= width / 2 &&
            char_length(current) - char_length(current.substr(0, gap)) - 2 + char_length(w.gap) +
                    char_length(w.text) <=
                width) {
            out.push_back(current.substr(0, gap));
            current = current.substr(gap + 2) + w.gap + w.text;
            continue;
        }
        if (!current.empty()) out.push_back(std::move(current));
        current.clear();
        cut_long_word(w.text, width, out);
        current = w.text;
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string taken_back_words(const Narration &n) {
    if (n.nothing_taken_back) return "nothing to take back";
    if (n.taken_back.empty()) return "";
    return "took back " + (trimmed(n.taken_back).empty() ? std::string("a blank") : n.taken_back);
}

std::vector<std::string> said_lines(const Narration &n) {
    std::vector<std::string> out;
    const std::string took = taken_back_words(n);
    if (!took.empty()) out.push_back(took);
    if (!n.changed) return out;
    if (n.only_prompt_changed && !n.typed.empty()) return {n.typed}; // typing: what was typed
    for (const auto &line : n.lines) out.push_back(line);
    if (!n.prompt.empty()) out.push_back(n.prompt);
    return out;
}

std::string Narrator::word(const std::string &screen_words) const {
    return wording_ == Wording::Spoken ? spoken_words(screen_words) : screen_words;
}

namespace {

// The words of rows first to last as lines: prose the screen broke across
// rows one line again, a risk line with the offer above it.
std::vector<std::string> own_lines(const ScreenModel &model, int first, int last) {
    std::vector<std::string> lines;
    bool joining = false;
    for (int r = first; r <= last; ++r) {
        std::string words = row_words(model, r);
        if (words.empty()) {
            joining = false;
            continue;
        }
        const bool risk = words.rfind("RISK:", 0) == 0;
        if (!lines.empty() && (joining || risk)) {
            lines.back() += (risk ? "  " : " ") + words;
        } else {
            lines.push_back(words);
        }
        joining = runs_on(words);
    }
    return lines;
}

} // namespace

Narrator::Rows Narrator::spoken_rows(const ScreenModel &model) const {
    Rows rows(kRows);
    for (int r = 1; r <= kRows; ++r) {
        Spoken &s = rows[r - 1];
        if (const DrawnFigures *f = figures_on(model, r)) {
            if (r != f->first_row) continue;
            s.topic = f->topic;
            const bool own_words =
                f->lines.empty() || (wording_ == Wording::Verbatim && f->cells_are_words);
            if (!own_words) {
                s.lines = f->lines;
                continue;
            }
            s.lines = f->topic == kMenuTopic ? own_lines(model, f->first_row, f->last_row) : [&] {
                std::vector<std::string> lines;
                for (int q = f->first_row; q <= f->last_row; ++q) {
                    std::string words = row_words(model, q);
                    if (!words.empty()) lines.push_back(std::move(words));
                }
                return lines;
            }();
            continue;
        }
        s.lines = {row_words(model, r)};
    }
    // Prose the screen broke across rows is one line again.
    for (int r = 1; r < kRows; ++r) {
        Spoken &s = rows[r - 1];
        if (s.lines.size() != 1 || !s.topic.empty() || figures_on(model, r)) continue;
        int from = r;
        while (from < kRows && runs_on(row_words(model, from)) && !figures_on(model, from + 1)) {
            const std::string next = row_words(model, from + 1);
            if (next.empty() ||
                std::abs(first_column(model, from + 1) - first_column(model, from)) > 4)
                break;
            s.lines[0] += " " + next;
            rows[from].lines.clear();
            rows[from].topic = "\n"; // part of the row above
            ++from;
        }
        r = from;
    }
    return rows;
}

void Narrator::observe(const ScreenModel &model) {
    if (!started_) {
        // Before the first wait nothing has been said: every row is news.
        said_.assign(kRows, Spoken{{"\n"}, ""});
        started_ = true;
    }
    Rows rows = spoken_rows(model);
    for (int r = 1; r <= kRows; ++r) {
        auto &heard = heard_[r - 1];
        const Spoken &last = heard.empty() ? said_[r - 1] : heard.back();
        if (rows[r - 1] != last) heard.push_back(std::move(rows[r - 1]));
    }
}

// A holding's line: one known by its name and the price paid for it says
// only the figures that changed (its other figures may change from year to
// year); one said before with the same figures, only its number in `unchanged`.
void Narrator::say_holding_line(const std::string &line, std::vector<std::string> &out,
                                std::vector<std::string> &unchanged) {
    std::string number;
    const std::string rest = holding_without_number(line, &number);
    if (number.empty()) { // not a holding's line after all
        out.push_back(line);
        return;
    }
    const auto parts = fields(rest);
    std::string key = rest;
    for (const auto &p : parts)
        if (p.rfind("PRICE PD ", 0) == 0) key = parts.front() + "  " + p;
    auto known = holdings_.find(key);
    if (known == holdings_.end()) {
        out.push_back(line);
    } else {
        std::vector<std::string> changed;
        const auto before = fields(known->second.second);
        for (const auto &p : parts)
            if (std::find(before.begin(), before.end(), p) == before.end()) changed.push_back(p);
        const bool moved = known->second.first != number;
        if (!moved && changed.empty()) {
            unchanged.push_back(number + " " + parts.front());
        } else if (key == rest || changed.size() * 2 > parts.size()) {
            out.push_back(moved && changed.empty() ? "ITEM " + number + "  " + parts.front() +
                                                         "  (WAS ITEM " + known->second.first + ")"
                                                   : line);
        } else {
            // Only the figures that changed, with the holding's name.
            std::string said = "ITEM " + number + "  " + parts.front();
            for (const auto &p : changed) said += "  " + p;
            if (moved) said += "  (WAS ITEM " + known->second.first + ")";
            out.push_back(said);
        }
    }
    holdings_[key] = {number, rest};
}

// A menu's choice: one said with the last menu is not said again.
void Narrator::say_menu_line(const std::string &line, std::vector<std::string> &out,
                             std::vector<std::string> &unchanged) {
    if (std::find(menu_before_.begin(), menu_before_.end(), line) != menu_before_.end()) {
        const std::string number = line.substr(0, line.find('.'));
        unchanged.push_back(number.size() <= 2 ? number : fields(line).front());
    } else {
        out.push_back(line);
    }
    menu_now_.push_back(line);
}

// A line under another topic: only the fields that changed since the topic
// was last said.
void Narrator::say_topic_line(const std::string &topic, const std::string &line,
                              std::vector<std::string> &out) {
    auto &last = topics_[topic];
    const auto before = fields(last), now = fields(line);
    last = line;
    if (before.size() != now.size()) {
        out.push_back(line);
        return;
    }
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != before[i]) changed.push_back(now[i]);
    if (!changed.empty()) out.push_back(joined(changed, "  "));
}

// A row's state as said: under a topic, only what changed since that topic
// was last said; a holding said before with the same figures, not again.
void Narrator::say_row_state(const Spoken &state, std::vector<std::string> &out,
                             std::vector<std::string> &unchanged) {
    for (const std::string &line : state.lines) {
        if (line.empty())
            out.push_back(line);
        else if (state.topic == kHoldingTopic)
            say_holding_line(line, out, unchanged);
        else if (state.topic == kMenuTopic)
            say_menu_line(line, out, unchanged);
        else if (state.topic.empty() || state.topic == "\n")
            out.push_back(without_repeats(line));
        else
            say_topic_line(state.topic, line, out);
    }
}

// The row of the prompt: the cursor's. Where the cursor waits on a blank row,
// it is the new question nearest to it, else the nearest new text, else the
// prompt's row of the last wait.
int Narrator::prompt_row(const ScreenModel &model) const {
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
    return prompt;
}

namespace {

// A text flashed on the prompt's row and gone again (a warning): the parts of
// the row's states that the row does not show now, each once.
template <typename States>
void say_flashed_parts(const States &heard, const std::string &row_now,
                       std::vector<std::string> &lines) {
    const auto now = fields(row_now);
    for (const auto &state : heard)
        for (const auto &line : state.lines)
            for (const auto &part : fields(line)) {
                const bool shown = std::any_of(now.begin(), now.end(), [&](const auto &f) {
                    return starts_with(f, part) || starts_with(part, f);
                });
                if (!shown && std::find(lines.begin(), lines.end(), part) == lines.end())
                    lines.push_back(part);
            }
}

} // namespace

// The lines of the rows heard since the last wait, the prompt's row apart:
// how many rows changed.
int Narrator::say_heard_rows(const ScreenModel &model, int prompt, std::vector<std::string> &lines,
                             std::vector<std::string> &unchanged) {
    int rows_changed = 0;
    for (int r = 1; r <= kRows; ++r) {
        auto &heard = heard_[r - 1];
        if (r == prompt) {
            if (heard.empty()) continue;
            ++rows_changed;
            say_flashed_parts(heard, row_words(model, r), lines);
            continue;
        }
        if (heard.empty()) {
            // An unchanged row still parts what is above it from what is below.
            if (said_[r - 1].topic != "\n") lines.emplace_back();
            continue;
        }
        ++rows_changed;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (std::find(heard.begin(), heard.begin() + static_cast<long>(i), heard[i]) !=
                heard.begin() + static_cast<long>(i))
                continue; // shown again (flashing): said once
            say_row_state(heard[i], lines, unchanged);
        }
    }
    return rows_changed;
}

// The prompt's words, and whether the cursor waits beyond a gap after them.
void Narrator::say_prompt(const ScreenModel &model, int prompt, Narration &n) const {
    if (prompt == 0) return;
    n.prompt = word(row_words(model, prompt));
    if (model.row != prompt) return;
    int last = 0;
    for (int c = 1; c <= kCols; ++c)
        if (!is_shape(model.at(prompt, c).code) && model.at(prompt, c).code != ' ') last = c;
    n.prompt_gap = model.col > last + 1;
}

// Where only the prompt changed: what was typed into it or taken back from it.
void Narrator::say_typing(Narration &n) const {
    if (starts_with(n.prompt, last_prompt_))
        n.typed = trimmed(n.prompt.substr(last_prompt_.size()));
    else if (starts_with(last_prompt_, n.prompt))
        n.taken_back = trimmed(last_prompt_.substr(n.prompt.size()));
    if (n.taken_back.empty() && starts_with(last_prompt_, n.prompt) && last_prompt_ != n.prompt)
        n.taken_back = " ";
}

Narration Narrator::at_wait(const ScreenModel &model, const std::string &last_key) {
    observe(model);
    Narration n;
    const int prompt = prompt_row(model);
    prompt_row_ = prompt;

    std::vector<std::string> lines, unchanged;
    const int rows_changed = say_heard_rows(model, prompt, lines, unchanged);
    if (!unchanged.empty()) lines.push_back("AS BEFORE: " + joined(unchanged, ", "));
    if (!menu_now_.empty()) menu_before_ = std::move(menu_now_);
    menu_now_.clear();
    tidy_blank_lines(lines);
    if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    for (auto &line : lines) n.lines.push_back(word(line));

    say_prompt(model, prompt, n);
    n.changed = rows_changed > 0;
    n.only_prompt_changed =
        rows_changed == 1 && prompt != 0 && !heard_[prompt - 1].empty() && n.lines.empty();
    if (n.only_prompt_changed) say_typing(n);
    n.nothing_taken_back = last_key == "\b" && !n.changed;
    last_prompt_ = n.prompt;
    if (n.changed && !n.only_prompt_changed) {
        last_message_ = n.lines;
        if (!n.prompt.empty()) last_message_.push_back(n.prompt);
    }

    for (int r = 1; r <= kRows; ++r) {
        if (!heard_[r - 1].empty()) said_[r - 1] = heard_[r - 1].back();
        heard_[r - 1].clear();
    }
    return n;
}

std::vector<std::string> Narrator::whole_screen(const ScreenModel &model) const {
    const Rows rows = spoken_rows(model);
    const int prompt =
        prompt_row_ >= 1 && prompt_row_ <= kRows && !row_words(model, prompt_row_).empty()
            ? prompt_row_
            : 0;
    std::vector<std::string> lines;
    for (int r = 1; r <= kRows; ++r) {
        if (r == prompt || rows[r - 1].topic == "\n") continue;
        bool blank = true;
        for (const auto &line : rows[r - 1].lines) {
            if (line.empty()) continue;
            lines.push_back(word(line));
            blank = false;
        }
        if (blank) lines.emplace_back();
    }
    tidy_blank_lines(lines);
    if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    if (prompt != 0) lines.push_back(word(row_words(model, prompt)));
    return lines;
}

std::vector<std::string> Narrator::accounts(const ScreenModel &model) const {
    std::vector<std::string> lines;
    const Rows rows = spoken_rows(model);
    for (const std::string &topic : {kSheetTopic, kEconomyTopic}) {
        std::string line;
        for (const Spoken &s : rows)
            if (s.topic == topic && !s.lines.empty()) line = joined(s.lines, "  ");
        if (line.empty()) {
            const auto known = topics_.find(topic);
            if (known != topics_.end()) line = known->second;
        }
        if (!line.empty()) lines.push_back(word(line));
    }
    if (lines.empty()) lines.push_back("no balance sheet yet");
    return lines;
}

std::vector<std::string> Narrator::last_message() const {
    if (last_message_.empty()) return {"no message yet"};
    return last_message_;
}

} // namespace cap
