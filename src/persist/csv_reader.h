// SPDX-License-Identifier: MIT
// Reading the saved-game files: lines of comma-separated items, each line
// ended by CR LF.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace cap {

// The longest line the saved-game files may hold, in bytes.
constexpr std::size_t kMaxLineLength = 4096;

// Far beyond any amount a game of twenty years reaches, and far enough below
// the largest single-precision number that a year end cannot overflow it.
constexpr double kLargestAmount = 1e15;

// What an item of a line must be.
enum class ItemKind {
    Number,     // an unquoted number: 105000, -1234.5, 1.234568E+07
    Text,       // a quoted text
    NumberText, // a quoted text holding a number, or empty: " 93", ""
};

// The items of a file's bytes, line by line as the layout gives them, in
// order: "" when they are all there, else what is wrong (the first fault). A
// quoted item is the text between its quotes, an unquoted one the text up to
// the next comma without the blanks around it; a line ends in CR LF or LF
// alone, the last one also at the end of the bytes. A missing line, a line
// with fewer or more items than its layout, an item not of its kind, control
// bytes in an item, and anything but empty lines after the layout's last line
// are faults. Shows nothing.
std::string read_items(const std::string &bytes, const std::vector<std::vector<ItemKind>> &lines,
                       std::vector<std::string> &items);

// The bytes a file of `lines` lines holds at most, its longest lines and a
// byte more.
std::size_t layout_bytes(std::size_t lines);

// Where the first `lines` lines of the bytes end, their last line end
// included; npos when there are fewer.
std::size_t lines_end(const std::string &bytes, std::size_t lines);

// True when the whole text (blanks around it aside) is one number; reads nothing.
bool is_number_text(const std::string &text);

// The value of a number item in single precision; false when it is not
// finite or lies beyond kLargestAmount.
bool number_value(const std::string &item, float &value);

} // namespace cap
