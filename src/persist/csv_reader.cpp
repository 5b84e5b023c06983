#include "persist/csv_reader.h"

#include <cmath>

#include "console/number_text.h"
#include "game/flow.h"
#include "persist/file_access.h"

namespace cap {

namespace {

// Splits one line into its items and appends them.
void split_line(const std::string &file, const std::string &line, int line_number,
                std::vector<std::string> &items) {
    const std::string where = " IN LINE " + std::to_string(line_number);
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        std::size_t comma;
        if (pos < line.size() && line[pos] == '"') {
            auto close = line.find('"', pos + 1);
            if (close == std::string::npos) run_error(file, "UNTERMINATED QUOTE" + where);
            items.push_back(line.substr(pos + 1, close - pos - 1));
            comma = line.find(',', close + 1);
        } else {
            comma = line.find(',', pos);
            std::string item = line.substr(pos, comma == std::string::npos ? comma : comma - pos);
            // A quote here could not be written back the way it was read.
            if (item.find('"') != std::string::npos) run_error(file, "STRAY QUOTE" + where);
            while (!item.empty() && item.back() == ' ') item.pop_back();
            items.push_back(item);
        }
        if (comma == std::string::npos) return;
        pos = comma + 1;
    }
}

} // namespace

std::vector<std::string> read_items(const std::string &file, std::size_t count) {
    InputFile input = open_input(file);
    std::vector<std::string> items;
    std::string line;
    int line_number = 0;
    while (items.size() < count) {
        if (!read_line(input, line, kMaxLineLength)) run_error(file, "TOO FEW ITEMS");
        split_line(file, line, ++line_number, items);
    }
    items.resize(count);
    return items;
}

float number_item(const std::string &file, const std::string &item, const std::string &what) {
    float value = static_cast<float>(text_to_number(item));
    if (!std::isfinite(value)) run_error(file, "BAD NUMBER FOR " + what);
    return value;
}

} // namespace cap
