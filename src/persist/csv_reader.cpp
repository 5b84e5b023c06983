// SPDX-License-Identifier: MIT
#include "persist/csv_reader.h"

#include <cmath>

#include "console/number_text.h"

namespace cap {

namespace {

struct Item {
    std::string text;
    bool quoted;
};

// Splits one line into its items; "" or what is wrong with the line.
std::string split_line(const std::string &line, const std::string &where,
                       std::vector<Item> &items) {
    items.clear();
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        std::size_t comma;
        if (pos < line.size() && line[pos] == '"') {
            auto close = line.find('"', pos + 1);
            if (close == std::string::npos) return "UNTERMINATED QUOTE" + where;
            items.push_back({line.substr(pos + 1, close - pos - 1), true});
            comma = close + 1;
            while (comma < line.size() && line[comma] == ' ') ++comma;
            if (comma < line.size() && line[comma] != ',') return "TEXT AFTER A QUOTE" + where;
            if (comma == line.size()) comma = std::string::npos;
        } else {
            comma = line.find(',', pos);
            std::string item = line.substr(pos, comma == std::string::npos ? comma : comma - pos);
            // A quote here could not be written back the way it was read.
            if (item.find('"') != std::string::npos) return "STRAY QUOTE" + where;
            while (!item.empty() && item.back() == ' ') item.pop_back();
            items.push_back({item, false});
        }
        if (comma == std::string::npos) return "";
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

std::size_t lines_end(const std::string &bytes, std::size_t lines) {
    std::size_t pos = 0;
    for (std::size_t l = 0; l < lines; ++l) {
        const auto newline = bytes.find('\n', pos);
        if (newline == std::string::npos) return std::string::npos;
        pos = newline + 1;
    }
    return pos;
}

std::size_t layout_bytes(std::size_t lines) {
    return lines * (kMaxLineLength + 2) + 1;
}

std::string read_items(const std::string &bytes, const std::vector<std::vector<ItemKind>> &lines,
                       std::vector<std::string> &items) {
    items.clear();
    std::size_t pos = 0;
    std::vector<Item> read;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string where = " IN LINE " + std::to_string(l + 1);
        if (pos >= bytes.size()) return "TOO FEW ITEMS";
        auto newline = bytes.find('\n', pos);
        if (newline == std::string::npos) newline = bytes.size(); // the last line without its end
        std::string line = bytes.substr(pos, newline - pos);
        pos = newline + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLineLength) return "LINE TOO LONG";
        if (std::string cause = split_line(line, where, read); !cause.empty()) return cause;
        const auto &kinds = lines[l];
        if (read.size() < kinds.size()) return "TOO FEW ITEMS";
        if (read.size() > kinds.size()) return "TOO MANY ITEMS" + where;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const Item &item = read[i];
            if (has_control_bytes(item.text)) return "CONTROL BYTES" + where;
            const bool number = is_number_text(item.text);
            if (kinds[i] == ItemKind::Number && (item.quoted || !number))
                return "NOT A NUMBER" + where;
            if (kinds[i] != ItemKind::Number && !item.quoted) return "TEXT NOT QUOTED" + where;
            if (kinds[i] == ItemKind::NumberText && !item.text.empty() && !number)
                return "NOT A NUMBER" + where;
            items.push_back(item.text);
        }
    }
    // The file ends where its items end: only empty lines may follow.
    if (pos < bytes.size() && bytes.find_first_not_of("\r\n", pos) != std::string::npos)
        return "TEXT AFTER THE LAST LINE";
    return "";
}

bool number_value(const std::string &item, float &value) {
    const double read = text_to_number(item);
    value = static_cast<float>(read);
    return std::isfinite(value) && std::fabs(read) <= kLargestAmount;
}

} // namespace cap
