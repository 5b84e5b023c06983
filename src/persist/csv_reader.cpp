// SPDX-License-Identifier: MIT
#include "persist/csv_reader.h"

#include <cmath>

#include "console/number_text.h"
#include "persist/file_access.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

// Turns saved-game lines into checked item texts, and item texts into numbers. For each layout
// line, read_layout takes one line from the input and has split_line cut it. It then tests the
// pieces for control bytes and for their kind, and appends the texts to one flat list, so a caller
// finds an item by counting through the layout. The quoted flag lives just long enough for that
// test. The first fault goes to run_error, which ends the program, so the code after such a call
// relies on it not returning.
struct Item {
    std::string text;
    bool quoted;
};

// Splits one line into its items.
std::vector<Item> split_line(const std::string &file, const std::string &line,
                             const std::string &where) {
    std::vector<Item> items;
    std::size_t pos = 0;
    // Each turn takes one item. "1," gives two items, the second empty and unquoted, and an empty
    // line gives one such item.
    for (;;) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        std::size_t comma;
        if (pos < line.size() && line[pos] == '"') {
            auto close = line.find('"', pos + 1);
            if (close == std::string::npos) run_error(file, "UNTERMINATED QUOTE" + where);
            items.push_back({line.substr(pos + 1, close - pos - 1), true});
            comma = close + 1;
            while (comma < line.size() && line[comma] == ' ') ++comma;
            if (comma < line.size() && line[comma] != ',')
                run_error(file, "TEXT AFTER A QUOTE" + where);
            // A closing quote at the end of the line must end the list; otherwise the next turn
            // would add an empty item.
            if (comma == line.size()) comma = std::string::npos;
        } else {
            comma = line.find(',', pos);
            std::string item = line.substr(pos, comma == std::string::npos ? comma : comma - pos);
            // A quote here could not be written back the way it was read.
            if (item.find('"') != std::string::npos) run_error(file, "STRAY QUOTE" + where);
            while (!item.empty() && item.back() == ' ') item.pop_back();
            items.push_back({item, false});
        }
        if (comma == std::string::npos) return items;
        pos = comma + 1;
    }
}

bool has_control_bytes(const std::string &text) {
    for (unsigned char c : text)
        if (c < 32 || c == 127) return true;
    return false;
}

} // namespace

bool is_number_text(const std::string &text) {
    std::size_t i = 0, n = text.size();
    auto digit = [&text](std::size_t k) { return text[k] >= '0' && text[k] <= '9'; };
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits may stand on either side of the point: "5." and ".5" pass, "." and "+" do not.
    bool digits = false;
    while (i < n && digit(i)) ++i, digits = true;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && digit(i)) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (i == n || !digit(i)) return false;
        while (i < n && digit(i)) ++i;
    }
    while (i < n && text[i] == ' ') ++i;
    return i == n;
}

// The 2 is for CR LF. Two lines give 2 * 4098 + 1 = 8197; the extra byte lets a read with this
// limit show that a file is too long.
std::size_t layout_bytes(std::size_t lines) {
    return lines * (kMaxLineLength + 2) + 1;
}

std::vector<std::string> read_layout(InputFile &input,
                                     const std::vector<std::vector<ItemKind>> &lines) {
    const std::string &file = input.name;
    std::vector<std::string> items;
    std::string line;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string where = " IN LINE " + std::to_string(l + 1);
        if (!read_line(input, line, kMaxLineLength)) run_error(file, "TOO FEW ITEMS");
        std::vector<Item> read = split_line(file, line, where);
        const auto &kinds = lines[l];
        if (read.size() < kinds.size()) run_error(file, "TOO FEW ITEMS");
        if (read.size() > kinds.size()) run_error(file, "TOO MANY ITEMS" + where);
        // The counts are equal here, so one index serves both lists.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const Item &item = read[i];
            if (has_control_bytes(item.text)) run_error(file, "CONTROL BYTES" + where);
            switch (kinds[i]) {
            case ItemKind::Number:
                if (item.quoted || !is_number_text(item.text))
                    run_error(file, "NOT A NUMBER" + where);
                break;
            case ItemKind::Text:
                if (!item.quoted) run_error(file, "TEXT NOT QUOTED" + where);
                break;
            case ItemKind::NumberText:
                if (!item.quoted) run_error(file, "TEXT NOT QUOTED" + where);
                // The text between the quotes keeps its blanks, so " 93" passes and is stored with
                // its blank.
                if (!item.text.empty() && !is_number_text(item.text))
                    run_error(file, "NOT A NUMBER" + where);
                break;
            }
            items.push_back(item.text);
        }
    }
    return items;
}

float number_item(const std::string &file, const std::string &item, const std::string &what) {
    const double read = text_to_number(item);
    const float value = static_cast<float>(read);
    // The limit is tested on the double, before rounding to single precision; isfinite is needed
    // as well because a NaN passes that comparison.
    if (!std::isfinite(value) || std::fabs(read) > kLargestAmount)
        run_error(file, "BAD NUMBER FOR " + what);
    return value;
}

} // namespace cap
